#pragma once
// The folder that holds the program's data: qml/ (the application module), assets/ and fonts/.
#include <QString>

namespace quorvel {

// The data folder of a program whose executable lies in `programFolder`:
//   <programFolder>/data                    the build tree and the portable folder, and
//   <programFolder>/../share/quorvel-path   an installed prefix (bin/ beside share/),
// the first of them that exists. When neither does, the first, so that what fails to load
// names the place where it was looked for.
QString dataFolderFor(const QString& programFolder);

// dataFolderFor() of the running program's folder.
QString dataFolder();

} // namespace quorvel
