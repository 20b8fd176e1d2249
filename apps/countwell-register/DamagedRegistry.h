#pragma once

#include <QString>

// A registry file that cannot be read (cut off by a full disk or an editor) blocks every
// registration in it. Installing a package must still finish: the damaged file is kept
// beside itself under a new name, for whoever wants the other components' entries back,
// and the registration starts a new file.
namespace DamagedRegistry {

// When `file` is damaged: copies it to "<file>.damaged-<UTC time>", removes it and returns
// what to tell the user (why it was damaged, where the copy is). Empty when the file is
// sound or missing. platform::Error when the copy cannot be made; the file then stays.
QString setAside(const QString& file);

} // namespace DamagedRegistry
