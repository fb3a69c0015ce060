/*
 * Wraps libsodium's Ed25519 calls behind base64 text. decode() turns each key or signature back
 * into raw bytes and refuses it unless it has exactly the length libsodium expects. Each entry
 * point that calls into libsodium first runs initialise().
 */
#include "update/signature.h"

#include <sodium.h>

#include <stdexcept>

namespace quorvel::signing {

namespace {

void initialise()
{
    // Safe to call again and from several threads; fails only without a random source.
    if (sodium_init() < 0)
        throw std::runtime_error("libsodium could not be initialised");
}

// White space around the text is dropped and any invalid base64 aborts. A public key that decodes
// to 31 or 33 bytes instead of 32 gives nothing, just as bad characters do.
std::optional<QByteArray> decode(QByteArrayView base64, qsizetype size)
{
    const auto result = QByteArray::fromBase64Encoding(base64.trimmed().toByteArray(),
                                                       QByteArray::AbortOnBase64DecodingErrors);
    if (!result || result.decoded.size() != size)
        return std::nullopt;
    return result.decoded;
}

const unsigned char* bytes(const QByteArray& a)
{
    return reinterpret_cast<const unsigned char*>(a.constData());
}

} // namespace

KeyPair generateKeyPair()
{
    initialise();
    QByteArray pk(crypto_sign_PUBLICKEYBYTES, '\0');
    QByteArray sk(crypto_sign_SECRETKEYBYTES, '\0');
    crypto_sign_keypair(reinterpret_cast<unsigned char*>(pk.data()), reinterpret_cast<unsigned char*>(sk.data()));
    KeyPair pair{pk.toBase64(), sk.toBase64()};
    // Only the raw secret bytes are wiped here; the base64 copy in the returned pair stays for the
    // caller.
    sodium_memzero(sk.data(), static_cast<std::size_t>(sk.size()));
    return pair;
}

bool isPublicKey(QByteArrayView publicKey)
{
    return decode(publicKey, crypto_sign_PUBLICKEYBYTES).has_value();
}

std::optional<QByteArray> sign(QByteArrayView message, QByteArrayView secretKey)
{
    initialise();
    auto sk = decode(secretKey, crypto_sign_SECRETKEYBYTES);
    if (!sk)
        return std::nullopt;
    QByteArray signature(crypto_sign_BYTES, '\0');
    crypto_sign_detached(reinterpret_cast<unsigned char*>(signature.data()), nullptr,
                         reinterpret_cast<const unsigned char*>(message.data()),
                         static_cast<unsigned long long>(message.size()), bytes(*sk));
    // The decoded secret key is wiped as soon as the signature has been made.
    sodium_memzero(sk->data(), static_cast<std::size_t>(sk->size()));
    return signature.toBase64();
}

bool verify(QByteArrayView message, QByteArrayView signature, QByteArrayView publicKey)
{
    initialise();
    const auto pk = decode(publicKey, crypto_sign_PUBLICKEYBYTES);
    const auto sig = decode(signature, crypto_sign_BYTES);
    if (!pk || !sig)
        return false;
    // libsodium returns 0 only for a valid signature, so any other result gives false.
    return crypto_sign_verify_detached(bytes(*sig), reinterpret_cast<const unsigned char*>(message.data()),
                                       static_cast<unsigned long long>(message.size()), bytes(*pk))
           == 0;
}

} // namespace quorvel::signing
