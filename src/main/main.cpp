#include "main/orvane_application.h"
#include "main/program_entry.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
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
// them.
void restartWithHugePages(char *argv[])
{
    if (std::getenv(RestartedVariable)) {
        unsetenv(RestartedVariable);
        unsetenv(TunablesVariable);
        return;
    }
    if (std::getenv(TunablesVariable) || !transparentHugePagesAvailable())
        return;
    setenv(TunablesVariable, HugePagesTunable, 1);
    setenv(RestartedVariable, "1", 1);
    execv("/proc/self/exe", argv);
    // Not restarted: go on as we are.
    unsetenv(RestartedVariable);
    unsetenv(TunablesVariable);
}

} // namespace

int main(int argc, char *argv[])
{
    restartWithHugePages(argv);
    OrvaneApplication app(argc, argv);
    return RunProgram(app);
}
