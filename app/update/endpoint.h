#pragma once
// Where this build asks for updates and whose signature it trusts, fixed when it is built.
//
// A library of its own (libquorvel_update_endpoint beside the module), so that the end-to-end
// update test can run the shipped module against its own loopback server and key by putting a
// test build of this library in its copy of the program. Shipped builds contain only the
// build-time values below and read nothing at run time.
#if defined(_WIN32)
#if defined(QP_BUILDING_UPDATE_ENDPOINT)
#define QP_UPDATE_ENDPOINT_API __declspec(dllexport)
#else
#define QP_UPDATE_ENDPOINT_API __declspec(dllimport)
#endif
#else
#define QP_UPDATE_ENDPOINT_API __attribute__((visibility("default")))
#endif

extern "C" {
// The manifest's address (QP_UPDATE_MANIFEST_URL), UTF-8.
QP_UPDATE_ENDPOINT_API const char* quorvel_update_manifest_url();
// The publisher's Ed25519 public key as base64 (QP_UPDATE_PUBLIC_KEY); empty when the build has
// none, and then manifests are taken unsigned.
QP_UPDATE_ENDPOINT_API const char* quorvel_update_public_key();
}
