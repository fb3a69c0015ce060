// The update endpoint of the end-to-end update test: the test puts this library in its copy of
// the program in place of the built-in one, and names the manifest address (on a port chosen for
// the run) and the signing key of its own server in the environment. Only this test build reads
// them; the shipped library has its values compiled in.
#include "update/endpoint.h"

#include <cstdlib>

namespace {

const char* fromEnvironment(const char* name)
{
    const char* value = std::getenv(name);
    return value ? value : "";
}

} // namespace

extern "C" {

const char* quorvel_update_manifest_url()
{
    return fromEnvironment("QP_E2E_MANIFEST_URL");
}

const char* quorvel_update_public_key()
{
    return fromEnvironment("QP_E2E_PUBLIC_KEY");
}
}
