#include "main/orvane_application.h"
#include "main/program_entry.h"
#include "platform/file_names.h"

#include <QByteArray>
#include <QStringList>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <sys/prctl.h>
#include <unistd.h>

namespace {

constexpr const char *TunablesVariable = "GLIBC_TUNABLES";
constexpr const char *HugePagesTunable = "glibc.malloc.hugetlb=1";
constexpr const char *RestartedVariable = "ORVANE_HUGE_PAGES_SET";

bool transparentHugePagesAvailable()
{
    std::FILE *file = std::fopen("/sys/kernel/mm/transparent_hugepage/enabled", "r");
    if (!file)
        return false;
    char setting[128] = {};
    const bool read = std::fgets(setting, sizeof setting, file) != nullptr;
    std::fclose(file);
    return read && std::strstr(setting, "[never]") == nullptr;
}

// A large document makes the editor touch hundreds of megabytes within a
// second, and faulting them in 4 KB at a time is a good part of its opening
// time (most of all on virtual machines). The C library hands out memory in
// transparent huge pages only when told so before the program starts, so the
// program starts itself once more with that setting. A setting of the user's
// own is left alone, and the variables are dropped again so that programs
// started from here (a browser for a link, a further window) do not inherit
// them. Started through /proc/self/exe the process would be named "exe" in
// process lists (and by killall or pgrep), so the marker carries the name it
// was started under, and the restarted process takes that name back.
std::string processName()
{
    std::string name;
    if (std::FILE *file = std::fopen("/proc/self/comm", "r")) {
        char buffer[64] = {};
        if (std::fgets(buffer, sizeof buffer, file))
            name = buffer;
        std::fclose(file);
    }
    while (!name.empty() && name.back() == '\n')
        name.pop_back();
    return name;
}

void restartWithHugePages(char *argv[])
{
    if (const char *name = std::getenv(RestartedVariable)) {
        if (*name)
            prctl(PR_SET_NAME, name, 0, 0, 0);
        unsetenv(RestartedVariable);
        unsetenv(TunablesVariable);
        return;
    }
    if (std::getenv(TunablesVariable) || !transparentHugePagesAvailable())
        return;
    setenv(TunablesVariable, HugePagesTunable, 1);
    setenv(RestartedVariable, processName().c_str(), 1);
    execv("/proc/self/exe", argv);
    // Not restarted: go on as we are.
    unsetenv(RestartedVariable);
    unsetenv(TunablesVariable);
}

} // namespace

int main(int argc, char *argv[])
{
    restartWithHugePages(argv);
    // Every argument is the program's own: Qt takes options of its own
    // (-reverse, -style, -platform ...) from what it is given and would take a
    // file named like one, so it is given the program's name alone.
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments.append(platform::DecodeFileName(QByteArray(argv[i])));
    platform::SetCommandLineArguments(arguments);
    int qtArgc = argc > 0 ? 1 : 0;
    char *qtArgv[] = {argc > 0 ? argv[0] : nullptr, nullptr};
    OrvaneApplication app(qtArgc, qtArgv);
    return RunProgram(app);
}
