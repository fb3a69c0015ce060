// The package download streams to disk: a 200 MB package from a loopback HTTPS server, against
// curl fetching the same file from the same server in the same run (the reference: the best
// HTTPS client at hand), and against the kernel copying the same file on the same disk
// (std::filesystem::copy_file) for a floor without any network or TLS. Every side starts from a
// source in the page cache and writes a fresh file in the same folder; the previous copy is
// removed and the disk synced outside the timed part, so no side pays for another's truncation
// or writeback.
//
// The server (OpenSSL on a thread of its own, HTTP/1.1, TLS 1.3 with the cipher both clients
// prefer) reads the package in 1 MiB blocks and writes them whole; it takes no memory or
// event-loop time from the client being measured. curl runs as its own process and writes its
// file with -o; its start (a few milliseconds) is timed with it.
//
// Each side runs kRepetitions times (taking turns with --benchmark_enable_random_interleaving,
// which is on unless told otherwise). The verdict compares the medians: download bytes/s divided
// by curl's bytes/s must reach kMinRatio, and the download must not raise the process's peak
// resident memory by more than kMaxGrowthMb, which would mean the package is held in memory.
// The program exits non-zero when either fails or a download fails.
//
// The download keeps two cores busy (the client's network thread and the event loop writing the
// file), and the server a third: run it on an otherwise idle machine, or the ratio measures the
// other load.
//
// QP_BENCH_PACKAGE_MB sets another package size.
#include "update/download.h"

#include <QCoreApplication>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>
#include <openssl/ssl.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <mutex>
#include <set>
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
    // A certificate for 127.0.0.1 made with the openssl command: trusted by this process's
    // default TLS configuration, and handed to curl with --cacert.
    QString certFile;
    QString keyFile;
    bool certified = false;

    Fixture()
    {
        certFile = dir.filePath(QStringLiteral("cert.pem"));
        keyFile = dir.filePath(QStringLiteral("key.pem"));
        certified = QProcess::execute(QStringLiteral("openssl"),
                                      {QStringLiteral("req"), QStringLiteral("-x509"), QStringLiteral("-newkey"),
                                       QStringLiteral("ec"), QStringLiteral("-pkeyopt"),
                                       QStringLiteral("ec_paramgen_curve:prime256v1"), QStringLiteral("-nodes"),
                                       QStringLiteral("-keyout"), keyFile, QStringLiteral("-out"), certFile,
                                       QStringLiteral("-days"), QStringLiteral("2"), QStringLiteral("-subj"),
                                       QStringLiteral("/CN=127.0.0.1"), QStringLiteral("-addext"),
                                       QStringLiteral("subjectAltName=IP:127.0.0.1")})
                    == 0;
        if (certified) {
            QSslConfiguration config = QSslConfiguration::defaultConfiguration();
            config.addCaCertificates(certFile);
            QSslConfiguration::setDefaultConfiguration(config);
        }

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

// Serves the package over HTTPS to every connection, one at a time, on a thread of its own:
// OpenSSL directly, the file read in 1 MiB blocks and each block written whole.
class PackageServer {
public:
    PackageServer(const QString& file, const QString& certFile, const QString& keyFile)
        : path_(QFile::encodeName(file).toStdString())
    {
        context_ = SSL_CTX_new(TLS_server_method());
        SSL_CTX_set_min_proto_version(context_, TLS1_2_VERSION);
        ok_ = SSL_CTX_use_certificate_file(context_, QFile::encodeName(certFile).constData(), SSL_FILETYPE_PEM) == 1
              && SSL_CTX_use_PrivateKey_file(context_, QFile::encodeName(keyFile).constData(), SSL_FILETYPE_PEM) == 1;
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
        SSL_CTX_free(context_);
    }
    bool ok() const { return ok_; }
    QUrl url() const { return QUrl(QStringLiteral("https://127.0.0.1:%1/update.zip").arg(port_)); }
    // The protocol and cipher of every connection so far, "TLSv1.3 TLS_AES_256_GCM_SHA384".
    std::set<std::string> sessions() const
    {
        std::lock_guard lock(mutex_);
        return sessions_;
    }

private:
    void run()
    {
        std::vector<char> block(1 << 20);
        while (!stop_) {
            const int client = ::accept(listener_, nullptr, nullptr);
            if (client < 0)
                return;
            SSL* ssl = SSL_new(context_);
            SSL_set_fd(ssl, client);
            if (SSL_accept(ssl) == 1) {
                {
                    std::lock_guard lock(mutex_);
                    sessions_.insert(std::string(SSL_get_version(ssl)) + ' ' + SSL_get_cipher_name(ssl));
                }
                serve(ssl, block);
                SSL_shutdown(ssl);
            }
            SSL_free(ssl);
            ::close(client);
        }
    }

    void serve(SSL* ssl, std::vector<char>& block)
    {
        std::string seen;
        while (seen.find("\r\n\r\n") == std::string::npos && seen.size() < 65536) {
            const int n = SSL_read(ssl, block.data(), 4096);
            if (n <= 0)
                return;
            seen.append(block.data(), static_cast<std::size_t>(n));
        }
        const int fd = ::open(path_.c_str(), O_RDONLY);
        const off_t size = ::lseek(fd, 0, SEEK_END);
        const std::string head = "HTTP/1.1 200 OK\r\nContent-Length: " + std::to_string(size)
                                 + "\r\nContent-Type: application/zip\r\nConnection: close\r\n\r\n";
        if (SSL_write(ssl, head.data(), static_cast<int>(head.size())) > 0) {
            for (off_t offset = 0; offset < size;) {
                const ssize_t n = ::pread(fd, block.data(), block.size(), offset);
                if (n <= 0 || SSL_write(ssl, block.data(), static_cast<int>(n)) != n)
                    break;
                offset += n;
            }
        }
        ::close(fd);
    }

    std::string path_;
    SSL_CTX* context_ = nullptr;
    bool ok_ = false;
    int listener_ = -1;
    int port_ = 0;
    std::atomic<bool> stop_{false};
    std::thread thread_;
    mutable std::mutex mutex_;
    std::set<std::string> sessions_;
};

// The sessions the server saw, over all sides.
std::set<std::string> g_sessions;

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
    PackageServer server(f.package, f.certFile, f.keyFile);
    if (!f.certified || !server.ok()) {
        state.SkipWithError("no test certificate (is the openssl command installed?)");
        return;
    }
    const QString target = f.dir.filePath(QStringLiteral("update.zip"));
    const QUrl url = server.url();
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
            state.SkipWithError(("download failed: " + download.message().toStdString()).c_str());
            return;
        }
    }
    const auto seen = server.sessions();
    g_sessions.insert(seen.begin(), seen.end());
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

// The same file from the same server, fetched by curl into a fresh file.
void BM_Curl(benchmark::State& state)
{
    Fixture& f = fixture();
    PackageServer server(f.package, f.certFile, f.keyFile);
    if (!f.certified || !server.ok()) {
        state.SkipWithError("no test certificate (is the openssl command installed?)");
        return;
    }
    const QString target = f.dir.filePath(QStringLiteral("curl.zip"));
    const QStringList args{QStringLiteral("--silent"), QStringLiteral("--show-error"), QStringLiteral("--fail"),
                           QStringLiteral("--cacert"), f.certFile, QStringLiteral("--output"), target,
                           server.url().toString()};
    for (auto _ : state) {
        freshTarget(state, target);
        QProcess curl;
        curl.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        curl.start(QStringLiteral("curl"), args);
        if (!curl.waitForFinished(-1) || curl.exitStatus() != QProcess::NormalExit || curl.exitCode() != 0
            || QFileInfo(target).size() != f.size) {
            state.SkipWithError("curl failed (is it installed?)");
            return;
        }
    }
    const auto seen = server.sessions();
    g_sessions.insert(seen.begin(), seen.end());
    state.SetBytesProcessed(state.iterations() * f.size);
    QFile::remove(target);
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
constexpr double kMinRatio = 0.95;

BENCHMARK(BM_DownloadPackage)->Unit(benchmark::kMillisecond)->Iterations(3)->Repetitions(kRepetitions)->UseRealTime();
BENCHMARK(BM_Curl)->Unit(benchmark::kMillisecond)->Iterations(3)->Repetitions(kRepetitions)->UseRealTime();
BENCHMARK(BM_CopyFileSystem)->Unit(benchmark::kMillisecond)->Iterations(3)->Repetitions(kRepetitions)->UseRealTime();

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
    const std::optional<double> curl = collector.median("BM_Curl");
    const std::optional<double> copy = collector.median("BM_CopyFileSystem");
    if (download && curl) {
        const double ratio = *download / *curl;
        std::printf("download / curl: %.3f (download %.0f MB/s, curl %.0f MB/s, medians of %d; at least %.2f required)\n",
                    ratio, *download / (1 << 20), *curl / (1 << 20), kRepetitions, kMinRatio);
        if (ratio < kMinRatio) {
            std::printf("FAILED download throughput under %.2f of curl's\n", kMinRatio);
            ok = false;
        }
    } else {
        std::printf("download / curl: not measured (both benchmarks must run)\n");
    }
    // Where both stand against a copy without network or TLS.
    if (download && copy)
        std::printf("for reference, download / kernel copy: %.3f (kernel copy %.0f MB/s)\n", *download / *copy,
                    *copy / (1 << 20));
    if (curl && copy)
        std::printf("for reference, curl / kernel copy: %.3f\n", *curl / *copy);
    for (const std::string& session : g_sessions)
        std::printf("server session: %s\n", session.c_str());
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
