/*
 * Return the manifest address and public key fixed at build time.
 */
#include "update/endpoint.h"

extern "C" {

const char* quorvel_update_manifest_url()
{
    return QP_UPDATE_MANIFEST_URL;
}

const char* quorvel_update_public_key()
{
    return QP_UPDATE_PUBLIC_KEY;
}
}
