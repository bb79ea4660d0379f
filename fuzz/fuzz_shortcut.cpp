// Shortcut files on any bytes: a Windows shortcut never reads past what it
// was given and gives no paths unless all of it fits; a desktop entry gives
// an absolute local path or nothing.

#include "documents/shell_links.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    // A copy of exactly `size` bytes, so that the sanitizer sees any read past it.
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    const ShellLink link = ParseShellLink(bytes);
    if (!link.isValid() && (!link.localPath.isEmpty() || !link.networkPath.isEmpty()
                            || !link.relativePath.isEmpty()))
        abort();
    // The relative path is a counted string of the bytes: never longer than they are.
    if (link.relativePath.size() > qsizetype(size))
        abort();

    const QString target = DesktopLinkTarget(bytes);
    if (!target.isEmpty() && !target.startsWith(QLatin1Char('/')))
        abort();
    return 0;
}
