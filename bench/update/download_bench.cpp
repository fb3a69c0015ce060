// The package download streams to disk: a 200 MB package from a loopback server, against
// copying the same file locally. Reports throughput (bytes_per_second) and the process's peak
// resident memory before and after; fails when the download raises the peak by more than
// kMaxGrowthMb, which would mean the package is held in memory.
//
// QP_BENCH_PACKAGE_MB sets another package size.
#include "update/download.h"

#include <QCoreApplication>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/resource.h>
#include <sys/sendfile.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <fcntl.h>
#include <random>
#include <thread>
#include <vector>

namespace {

constexpr double kMaxGrowthMb = 64;

double peakRssMb()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_maxrss) / 1024.0;  // kilobytes on Linux
}

struct Fixture {
    QTemporaryDir dir;
    QString package;
    qint64 size = 0;

    Fixture()
    {
        const char* mb = std::getenv("QP_BENCH_PACKAGE_MB");
        size = static_cast<qint64>(mb ? std::atoi(mb) : 200) << 20;
        package = dir.filePath(QStringLiteral("package.zip"));
        QFile f(package);
        f.open(QIODevice::WriteOnly);
        std::vector<char> block(1 << 20);
        std::mt19937 random(7);
        for (char& c : block)
            c = static_cast<char>(random());
        for (qint64 written = 0; written < size; written += static_cast<qint64>(block.size()))
            f.write(block.data(), static_cast<qint64>(block.size()));
        f.close();
    }
};

Fixture& fixture()
{
    static Fixture f;
    return f;
}

// Serves the package to every connection with sendfile, on a thread of its own, so the server
// takes no memory or event-loop time from the client being measured.
class PackageServer {
public:
    explicit PackageServer(const QString& file) : path_(QFile::encodeName(file).toStdString())
    {
        listener_ = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(listener_, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
        ::listen(listener_, 4);
        socklen_t len = sizeof addr;
        ::getsockname(listener_, reinterpret_cast<sockaddr*>(&addr), &len);
        port_ = ntohs(addr.sin_port);
        thread_ = std::thread([this] { run(); });
    }
    ~PackageServer()
    {
        stop_ = true;
        ::shutdown(listener_, SHUT_RDWR);
        ::close(listener_);
        thread_.join();
    }
    int port() const { return port_; }

private:
    void run()
    {
        while (!stop_) {
            const int client = ::accept(listener_, nullptr, nullptr);
            if (client < 0)
                return;
            char request[4096];
            std::string seen;
            while (seen.find("\r\n\r\n") == std::string::npos) {
                const ssize_t n = ::recv(client, request, sizeof request, 0);
                if (n <= 0)
                    break;
                seen.append(request, static_cast<std::size_t>(n));
            }
            const int fd = ::open(path_.c_str(), O_RDONLY);
            const off_t size = ::lseek(fd, 0, SEEK_END);
            const std::string head = "HTTP/1.1 200 OK\r\nContent-Length: " + std::to_string(size)
                                     + "\r\nContent-Type: application/zip\r\nConnection: close\r\n\r\n";
            ::send(client, head.data(), head.size(), 0);
            off_t offset = 0;
            while (offset < size && ::sendfile(client, fd, &offset, static_cast<std::size_t>(size - offset)) > 0) {
            }
            ::close(fd);
            ::close(client);
        }
    }

    std::string path_;
    int listener_ = -1;
    int port_ = 0;
    std::atomic<bool> stop_{false};
    std::thread thread_;
};

void BM_DownloadPackage(benchmark::State& state)
{
    Fixture& f = fixture();
    PackageServer server(f.package);
    const QString target = f.dir.filePath(QStringLiteral("update.zip"));
    const QUrl url(QStringLiteral("http://127.0.0.1:%1/update.zip").arg(server.port()));
    const double before = peakRssMb();
    for (auto _ : state) {
        quorvel::PackageDownload download;
        QEventLoop loop;
        QObject::connect(&download, &quorvel::PackageDownload::finished, &loop, &QEventLoop::quit);
        download.start(url, target);
        loop.exec();
        if (download.outcome() != quorvel::PackageDownload::Outcome::Done || download.received() != f.size) {
            state.SkipWithError("download failed");
            return;
        }
    }
    const double after = peakRssMb();
    state.SetBytesProcessed(state.iterations() * f.size);
    state.counters["peak_rss_before_MB"] = before;
    state.counters["peak_rss_after_MB"] = after;
    state.counters["package_MB"] = static_cast<double>(f.size >> 20);
    QFile::remove(target);
    if (after - before > kMaxGrowthMb)
        state.SkipWithError("peak memory grew with the package size");
}

// The same bytes through a user-space read/write loop, as a copy by hand does.
void BM_CopyLocally(benchmark::State& state)
{
    Fixture& f = fixture();
    const QString target = f.dir.filePath(QStringLiteral("copy.zip"));
    std::vector<char> buffer(1 << 20);
    for (auto _ : state) {
        QFile in(f.package);
        QFile out(target);
        in.open(QIODevice::ReadOnly);
        out.open(QIODevice::WriteOnly | QIODevice::Truncate);
        for (qint64 n; (n = in.read(buffer.data(), static_cast<qint64>(buffer.size()))) > 0;)
            out.write(buffer.data(), n);
        out.close();
    }
    state.SetBytesProcessed(state.iterations() * f.size);
    QFile::remove(target);
}

// The same bytes through the kernel's own file copy.
void BM_CopyFileSystem(benchmark::State& state)
{
    Fixture& f = fixture();
    const std::filesystem::path from = QFile::encodeName(f.package).toStdString();
    const std::filesystem::path to = QFile::encodeName(f.dir.filePath(QStringLiteral("fs-copy.zip"))).toStdString();
    for (auto _ : state)
        std::filesystem::copy_file(from, to, std::filesystem::copy_options::overwrite_existing);
    state.SetBytesProcessed(state.iterations() * f.size);
    std::filesystem::remove(to);
}

BENCHMARK(BM_DownloadPackage)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
BENCHMARK(BM_CopyLocally)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
BENCHMARK(BM_CopyFileSystem)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    fixture();  // the package is written before anything is measured
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
