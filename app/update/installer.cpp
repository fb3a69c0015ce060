/*
 * Chooses the Installer at compile time: PowerShellInstaller on Windows, NativeInstaller on every
 * other platform.
 */
#include "update/installer.h"

#ifdef Q_OS_WIN
#include "update/powershell.h"
#else
#include "update/nativeinstaller.h"
#endif

namespace quorvel {

std::unique_ptr<Installer> makePlatformInstaller()
{
#ifdef Q_OS_WIN
    return std::make_unique<PowerShellInstaller>();
#else
    return std::make_unique<NativeInstaller>();
#endif
}

} // namespace quorvel
