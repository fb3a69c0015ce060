// The package download streams to disk: a 200 MB package from a loopback server, against the
// kernel copying the same file on the same disk (std::filesystem::copy_file), and against a
// read/write loop by hand for reference. Every side starts from a source in the page cache and
// writes a fresh file in the same folder; the previous copy is removed and the disk synced
// outside the timed part, so no side pays for another's truncation or writeback.
//
// Each side runs kRepetitions times (taking turns with --benchmark_enable_random_interleaving,
// which is on unless told otherwise). The verdict compares the medians: download bytes/s divided
// by kernel-copy bytes/s must reach kMinRatio, and the download must not raise the process's
// peak resident memory by more than kMaxGrowthMb, which would mean the package is held in memory.
// The program exits non-zero when either fails or a download fails.
//
// The download keeps two cores busy (the client's network thread, the event loop writing the
// file, and the server between them) where the kernel copy needs one: run it on an otherwise idle
// machine, or the ratio measures the other load.
//
// For reference it also times two downloads without an HTTP client (see downloadDirectly): the
// ratio the program reaches is best read against theirs.
//
// QP_BENCH_PACKAGE_MB sets another package size.
#include "update/download.h"

#include <QCoreApplication>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/resource.h>
#include <sys/sendfile.h>
#include <sys/socket.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <optional>
#include <random>
#include <string>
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
        ::sync();  // clean and cached: every side reads it from memory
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

// Removes what the previous iteration wrote and writes back anything still dirty, outside the
// timed part: every side then writes a new file onto a quiet disk.
void freshTarget(benchmark::State& state, const QString& target)
{
    state.PauseTiming();
    QFile::remove(target);
    ::sync();
    state.ResumeTiming();
}

// Peak resident memory around the downloads, over all repetitions.
double g_rssBeforeDownloads = -1;
double g_rssAfterDownloads = -1;

void BM_DownloadPackage(benchmark::State& state)
{
    Fixture& f = fixture();
    PackageServer server(f.package);
    const QString target = f.dir.filePath(QStringLiteral("update.zip"));
    const QUrl url(QStringLiteral("http://127.0.0.1:%1/update.zip").arg(server.port()));
    const double before = peakRssMb();
    if (g_rssBeforeDownloads < 0)
        g_rssBeforeDownloads = before;
    for (auto _ : state) {
        freshTarget(state, target);
        quorvel::PackageDownload download;
        QEventLoop loop;
        QObject::connect(&download, &quorvel::PackageDownload::finished, &loop, &QEventLoop::quit);
        download.start(url, target);
        loop.exec();
        if (download.outcome() != quorvel::PackageDownload::Outcome::Done || download.received() != f.size
            || QFileInfo(target).size() != f.size) {
            state.SkipWithError("download failed");
            return;
        }
    }
    const double after = peakRssMb();
    g_rssAfterDownloads = after;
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
        freshTarget(state, target);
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

// A plain GET on a blocking socket, the response head read and dropped, the body streamed to the
// file: over a loopback socket, the fastest any program that receives the package can be. Where
// the package is copied through a buffer, this takes one thread and one copy into user space and
// one out of it; with `splice` set, the socket's pages go through a pipe into the file and the
// program copies nothing. No HTTP client can splice a TLS download, which the program's is.
void downloadDirectly(benchmark::State& state, bool splice)
{
    Fixture& f = fixture();
    PackageServer server(f.package);
    const QString target = f.dir.filePath(QStringLiteral("direct.zip"));
    const QByteArray targetPath = QFile::encodeName(target);
    std::vector<char> buffer(std::size_t(quorvel::PackageDownload::kReadBufferSize));
    for (auto _ : state) {
        freshTarget(state, target);
        const int socket = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        addr.sin_port = htons(static_cast<std::uint16_t>(server.port()));
        const std::string request = "GET /update.zip HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n\r\n";
        if (::connect(socket, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0
            || ::send(socket, request.data(), request.size(), 0) != ssize_t(request.size())) {
            ::close(socket);
            state.SkipWithError("no connection");
            return;
        }
        // The head, a byte at a time, so that no byte of the body is read with it.
        std::string head;
        char c;
        while (head.size() < 4096 && !head.ends_with("\r\n\r\n") && ::recv(socket, &c, 1, 0) == 1)
            head += c;
        const int file = ::open(targetPath.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        qint64 received = 0;
        if (splice) {
            int pipe[2];
            if (::pipe(pipe) == 0) {
                ::fcntl(pipe[1], F_SETPIPE_SZ, 1 << 20);
                for (ssize_t n; (n = ::splice(socket, nullptr, pipe[1], nullptr, 1 << 20, SPLICE_F_MOVE)) > 0;) {
                    for (ssize_t left = n; left > 0;) {
                        const ssize_t m = ::splice(pipe[0], nullptr, file, nullptr, std::size_t(left), SPLICE_F_MOVE);
                        if (m <= 0)
                            break;
                        left -= m;
                        received += m;
                    }
                }
                ::close(pipe[0]);
                ::close(pipe[1]);
            }
        } else {
            for (ssize_t n; (n = ::read(socket, buffer.data(), buffer.size())) > 0;) {
                if (::write(file, buffer.data(), std::size_t(n)) != n)
                    break;
                received += n;
            }
        }
        ::close(file);
        ::close(socket);
        if (received != f.size) {
            state.SkipWithError("the direct download came short");
            return;
        }
    }
    state.SetBytesProcessed(state.iterations() * f.size);
    QFile::remove(target);
}

void BM_DirectReadWrite(benchmark::State& state)
{
    downloadDirectly(state, false);
}

void BM_DirectSplice(benchmark::State& state)
{
    downloadDirectly(state, true);
}

// The same bytes through the kernel's own file copy.
void BM_CopyFileSystem(benchmark::State& state)
{
    Fixture& f = fixture();
    const QString target = f.dir.filePath(QStringLiteral("fs-copy.zip"));
    const std::filesystem::path from = QFile::encodeName(f.package).toStdString();
    const std::filesystem::path to = QFile::encodeName(target).toStdString();
    for (auto _ : state) {
        freshTarget(state, target);
        std::filesystem::copy_file(from, to, std::filesystem::copy_options::overwrite_existing);
    }
    state.SetBytesProcessed(state.iterations() * f.size);
    std::filesystem::remove(to);
}

constexpr int kRepetitions = 5;
constexpr double kMinRatio = 0.8;

BENCHMARK(BM_DownloadPackage)->Unit(benchmark::kMillisecond)->Iterations(3)->Repetitions(kRepetitions)->UseRealTime();
BENCHMARK(BM_CopyLocally)->Unit(benchmark::kMillisecond)->Iterations(3)->Repetitions(kRepetitions)->UseRealTime();
BENCHMARK(BM_CopyFileSystem)->Unit(benchmark::kMillisecond)->Iterations(3)->Repetitions(kRepetitions)->UseRealTime();
BENCHMARK(BM_DirectReadWrite)->Unit(benchmark::kMillisecond)->Iterations(3)->Repetitions(kRepetitions)->UseRealTime();
BENCHMARK(BM_DirectSplice)->Unit(benchmark::kMillisecond)->Iterations(3)->Repetitions(kRepetitions)->UseRealTime();

// Prints as the console reporter does and keeps each repetition's throughput and any error.
class Collector : public benchmark::ConsoleReporter {
public:
    std::map<std::string, std::vector<double>> bytesPerSecond;  // by benchmark family
    std::vector<std::string> errors;

    Collector() : ConsoleReporter(::isatty(STDOUT_FILENO) ? OO_ColorTabular : OO_Tabular) {}

    void ReportRuns(const std::vector<Run>& runs) override
    {
        for (const Run& run : runs) {
            if (run.run_type != Run::RT_Iteration)
                continue;
            const std::string family = run.run_name.function_name;
            if (run.error_occurred) {
                errors.push_back(family + ": " + run.error_message);
                continue;
            }
            const auto rate = run.counters.find("bytes_per_second");
            if (rate != run.counters.end())
                bytesPerSecond[family].push_back(rate->second.value);
        }
        ConsoleReporter::ReportRuns(runs);
    }

    std::optional<double> median(const std::string& family) const
    {
        const auto found = bytesPerSecond.find(family);
        if (found == bytesPerSecond.end() || found->second.empty())
            return std::nullopt;
        std::vector<double> values = found->second;
        std::sort(values.begin(), values.end());
        const std::size_t n = values.size();
        return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
    }
};

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    fixture();  // the package is written before anything is measured

    // The sides take turns unless the command line says otherwise, so a change in the machine's
    // load falls on all of them alike.
    std::vector<char*> args(argv, argv + argc);
    std::string interleave = "--benchmark_enable_random_interleaving=true";
    bool interleaveGiven = false;
    for (int i = 1; i < argc; ++i)
        interleaveGiven |= std::string(argv[i]).rfind("--benchmark_enable_random_interleaving", 0) == 0;
    if (!interleaveGiven)
        args.insert(args.begin() + 1, interleave.data());
    int count = static_cast<int>(args.size());
    benchmark::Initialize(&count, args.data());
    if (benchmark::ReportUnrecognizedArguments(count, args.data()))
        return 1;
    Collector collector;
    benchmark::RunSpecifiedBenchmarks(&collector);
    benchmark::Shutdown();

    bool ok = true;
    for (const std::string& error : collector.errors) {
        std::printf("FAILED %s\n", error.c_str());
        ok = false;
    }
    const std::optional<double> download = collector.median("BM_DownloadPackage");
    const std::optional<double> copy = collector.median("BM_CopyFileSystem");
    if (download && copy) {
        const double ratio = *download / *copy;
        std::printf("download / kernel copy: %.3f (download %.0f MB/s, kernel copy %.0f MB/s, medians of %d; "
                    "at least %.2f required)\n",
                    ratio, *download / (1 << 20), *copy / (1 << 20), kRepetitions, kMinRatio);
        if (ratio < kMinRatio) {
            std::printf("FAILED download throughput under %.2f of the kernel copy\n", kMinRatio);
            ok = false;
        }
    } else {
        std::printf("download / kernel copy: not measured (both benchmarks must run)\n");
    }
    // Where the download stands against what receiving over a socket can reach here at all.
    for (const auto& [family, what] : {std::pair{"BM_DirectReadWrite", "one thread reading the socket and writing the file"},
                                       std::pair{"BM_DirectSplice", "the socket spliced into the file, no copy by the program"}}) {
        const std::optional<double> direct = collector.median(family);
        if (direct && copy)
            std::printf("for reference, %s / kernel copy: %.3f\n", what, *direct / *copy);
    }
    if (g_rssBeforeDownloads >= 0 && g_rssAfterDownloads >= 0) {
        const double growth = g_rssAfterDownloads - g_rssBeforeDownloads;
        std::printf("peak memory over the downloads: %.1f MB -> %.1f MB (growth %.1f MB, at most %.0f MB allowed)\n",
                    g_rssBeforeDownloads, g_rssAfterDownloads, growth, kMaxGrowthMb);
        if (growth > kMaxGrowthMb) {
            std::printf("FAILED peak memory grew with the package size\n");
            ok = false;
        }
    }
    std::fflush(stdout);
    return ok ? 0 : 1;
}
