// The program's own rules and signing, for tools/release:
//
//   quorvel_release_helper check-url URL            exit 0 when the program accepts URL as a package address
//   quorvel_release_helper keygen SECRET_FILE       writes a new secret key (mode 0600, never over an existing
//                                                   file) and prints the public key
//   quorvel_release_helper public-key SECRET_FILE   prints the public key of a secret key
//   quorvel_release_helper sign SECRET_FILE FILE    prints the signature of FILE's exact bytes
//   quorvel_release_helper verify PUBLIC_KEY FILE SIGNATURE_FILE
//                                                   exit 0 when the signature is valid
//
// Failures print one line to the standard error and exit 1; wrong use exits 2.
#include "update/manifest.h"
#include "update/signature.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QFile>
#include <QStringList>

#include <cstdio>

using namespace quorvel;

namespace {

int fail(const QString& message)
{
    std::fprintf(stderr, "%s\n", qPrintable(message));
    return 1;
}

std::optional<QByteArray> readFile(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return std::nullopt;
    return f.readAll();
}

int usage()
{
    std::fprintf(stderr, "usage: quorvel_release_helper check-url URL | keygen SECRET_FILE | public-key SECRET_FILE"
                         " | sign SECRET_FILE FILE | verify PUBLIC_KEY FILE SIGNATURE_FILE\n");
    return 2;
}

} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments().mid(1);
    if (args.isEmpty())
        return usage();
    const QString command = args.front();

    if (command == QLatin1String("check-url") && args.size() == 2) {
        const QByteArray url = args[1].toUtf8();
        return isAcceptablePackageUrl(std::string_view(url.constData(), static_cast<std::size_t>(url.size())))
                   ? 0
                   : fail(QStringLiteral("the program would refuse this package address"));
    }
    if (command == QLatin1String("keygen") && args.size() == 2) {
        QFile out(args[1]);
        if (out.exists())
            return fail(QStringLiteral("%1 already exists; a key is never overwritten").arg(args[1]));
        const signing::KeyPair pair = signing::generateKeyPair();
        if (!out.open(QIODevice::WriteOnly | QIODevice::NewOnly)
            || !out.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner)
            || out.write(pair.secretKey + '\n') != pair.secretKey.size() + 1 || !out.flush())
            return fail(QStringLiteral("%1: %2").arg(args[1], out.errorString()));
        std::printf("%s\n", pair.publicKey.constData());
        return 0;
    }
    if (command == QLatin1String("public-key") && args.size() == 2) {
        const auto secret = readFile(args[1]);
        if (!secret)
            return fail(QStringLiteral("%1 cannot be read").arg(args[1]));
        // The public key is the second half of the secret key.
        const auto raw = QByteArray::fromBase64Encoding(secret->trimmed(), QByteArray::AbortOnBase64DecodingErrors);
        if (!raw || raw.decoded.size() != 64)
            return fail(QStringLiteral("%1 does not hold a secret key made by keygen").arg(args[1]));
        std::printf("%s\n", raw.decoded.mid(32).toBase64().constData());
        return 0;
    }
    if (command == QLatin1String("sign") && args.size() == 3) {
        const auto secret = readFile(args[1]);
        if (!secret)
            return fail(QStringLiteral("%1 cannot be read").arg(args[1]));
        const auto message = readFile(args[2]);
        if (!message)
            return fail(QStringLiteral("%1 cannot be read").arg(args[2]));
        const auto signature = signing::sign(*message, *secret);
        if (!signature)
            return fail(QStringLiteral("%1 does not hold a secret key made by keygen").arg(args[1]));
        std::printf("%s\n", signature->constData());
        return 0;
    }
    if (command == QLatin1String("verify") && args.size() == 4) {
        const auto message = readFile(args[2]);
        const auto signature = readFile(args[3]);
        if (!message || !signature)
            return fail(QStringLiteral("the file or its signature cannot be read"));
        return signing::verify(*message, *signature, args[1].toLatin1()) ? 0
                                                                          : fail(QStringLiteral("the signature is not valid"));
    }
    return usage();
}
