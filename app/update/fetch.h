#pragma once
// Fetching the update manifest.
#include "update/manifest.h"

#include <QByteArray>
#include <QUrl>

#include <chrono>
#include <functional>
#include <optional>

class QObject;

namespace quorvel {

// The time allowed to connect to the update server.
inline constexpr std::chrono::milliseconds kManifestConnectTimeout{8000};

// A manifest body larger than this is not read: the check gives nothing.
inline constexpr qint64 kMaxManifestBytes = 64 * 1024;
// The largest signature file read (a signature is 88 characters of base64).
inline constexpr qint64 kMaxSignatureBytes = 1024;

// Where the manifest is published and whose signature it must carry.
struct ManifestSource {
    QUrl url;
    // The publisher's Ed25519 public key (base64). When set, the manifest counts only with a
    // valid signature of its exact bytes at the manifest's address + ".sig"; when empty,
    // manifests are taken unsigned.
    QByteArray publicKey;
};

// What a check found: the offer of a newer version, or whether the server answered with a
// valid (and, with a key, signed) manifest at all, which tells "no newer version" apart from a
// failed check.
struct CheckResult {
    std::optional<UpdateInfo> offer;
    bool answered = false;
};

// Fetches the manifest with GET requests of its own client and calls `done` once, on the thread
// of `context`, with the offer when the manifest is valid and names a newer version than
// currentVersion. Every failure (no connection, connection timeout, TLS failure, a status other
// than 200, an interrupted body, a body over kMaxManifestBytes, a missing or wrong signature
// when a key is set, malformed UTF-8 or JSON, a rejected manifest, a version that does not fit)
// gives neither an offer nor `answered`. The body is decoded and checked on a worker thread.
// The client and any connection it holds are closed before `done` runs. When `context` is
// destroyed first, the request is abandoned and `done` never runs.
//
// The connection timeout covers name resolution, the TCP connection and, for HTTPS, the TLS
// handshake: it stops once the request has been written to an established connection (or the
// handshake finished, or the first response data arrived). Once connected the response and its
// body are awaited without limit.
void checkForUpdate(const ManifestSource& source, QObject* context, std::function<void(CheckResult)> done,
                    std::chrono::milliseconds connectTimeout = kManifestConnectTimeout);

// The manifest body checked: at most kMaxManifestBytes, strict UTF-8, JSON, the manifest rules
// (then `answered`), newer than currentVersion (then also the offer). Linear in the body's size;
// never throws.
CheckResult checkBody(const QByteArray& body);

// As checkBody, after checking `signature` against `publicKey` when a key is given.
CheckResult checkSignedBody(const QByteArray& body, const QByteArray& signature, const QByteArray& publicKey);

} // namespace quorvel
