#pragma once
// Ed25519 signatures over published files: the manifest is signed with a private key that only
// the release tool sees, and checked with the public key built into the program. Keys and
// signatures travel as base64 text.
#include <QByteArray>
#include <QByteArrayView>

#include <optional>

namespace quorvel::signing {

struct KeyPair {
    QByteArray publicKey;  // base64 of 32 bytes
    QByteArray secretKey;  // base64 of 64 bytes
};

// A fresh key pair from the system's random source.
KeyPair generateKeyPair();

// True when `publicKey` is base64 of exactly 32 bytes.
bool isPublicKey(QByteArrayView publicKey);

// The detached signature of `message`, as base64; nothing when `secretKey` is not base64 of a
// 64-byte secret key.
std::optional<QByteArray> sign(QByteArrayView message, QByteArrayView secretKey);

// True when `signature` (base64 of 64 bytes, white space around it ignored) is the signature of
// exactly the bytes `message` by the holder of `publicKey`. Any malformed input gives false.
bool verify(QByteArrayView message, QByteArrayView signature, QByteArrayView publicKey);

} // namespace quorvel::signing
