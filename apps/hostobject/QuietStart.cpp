/*
 * Points XDG_RUNTIME_DIR at a private folder under the temporary path, unless it is set already.
 */
#include "apps/hostobject/QuietStart.h"

#include <QByteArray>
#include <QDir>

#include <sys/stat.h>
#include <unistd.h>

void nameRuntimeFolder() {
    if (!qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR")) return;
    const QByteArray user =
        qgetenv("USER").isEmpty() ? QByteArray::number(getuid()) : qgetenv("USER");
    const QByteArray folder = QDir::tempPath().toLocal8Bit() + "/runtime-" + user;
    // The result is not looked at, since the folder may exist already; the lstat below decides,
    // and it does not follow a symbolic link.
    mkdir(folder.constData(), 0700);
    struct stat st {};
    if (lstat(folder.constData(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != getuid() ||
        (st.st_mode & 0777) != 0700)
        return;
    qputenv("XDG_RUNTIME_DIR", folder);
}
