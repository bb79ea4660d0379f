// Compiled into every test and benchmark executable: before main() runs, and
// so before Qt or a test reads them, HOME, the XDG folders and the temporary
// folder point into one private scratch folder that is removed at exit. A
// test binary started by hand thus never reads or deletes the user's settings
// hive, desktop entries or files in the shared temporary folder.

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <system_error>

#include <sys/stat.h>
#include <unistd.h>

namespace {

[[noreturn]] void refuseToRun(const std::string &what)
{
    // Running on with the real folders is what this file exists to prevent.
    std::fprintf(stderr, "test set-up: %s: %s\n", what.c_str(), std::strerror(errno));
    std::_Exit(1);
}

class PrivateFolders {
public:
    PrivateFolders()
    {
        const char *base = std::getenv("TMPDIR");
        std::string pattern = (base && *base) ? base : "/tmp";
        pattern += "/orvane-test.XXXXXX";
        if (!::mkdtemp(pattern.data()))
            refuseToRun("cannot create a scratch folder under " + pattern);
        root = pattern;
        owner = ::getpid();

        const struct {
            const char *folder;
            const char *variables[2];
        } folders[] = {
            {"home", {"HOME", nullptr}},
            {"config", {"XDG_CONFIG_HOME", nullptr}},
            {"data", {"XDG_DATA_HOME", nullptr}},
            {"cache", {"XDG_CACHE_HOME", nullptr}},
            {"state", {"XDG_STATE_HOME", nullptr}},
            {"runtime", {"XDG_RUNTIME_DIR", nullptr}},
            {"tmp", {"TMPDIR", "TEMP"}},
        };
        for (const auto &entry : folders) {
            const std::string path = root + '/' + entry.folder;
            if (::mkdir(path.c_str(), 0700) != 0)
                refuseToRun("cannot create " + path);
            for (const char *variable : entry.variables) {
                if (variable && ::setenv(variable, path.c_str(), 1) != 0)
                    refuseToRun(std::string("cannot set ") + variable);
            }
        }
        // Without a display of our own, a test started by hand would reach for
        // the user's desktop, whose X authority lives in the real home.
        ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
    }

    ~PrivateFolders()
    {
        // A forked child that returns normally must not remove its parent's folder.
        if (::getpid() != owner)
            return;
        std::error_code ignored;
        std::filesystem::remove_all(root, ignored);
    }

    PrivateFolders(const PrivateFolders &) = delete;
    PrivateFolders &operator=(const PrivateFolders &) = delete;

private:
    std::string root;
    pid_t owner = 0;
};

// First among this program's static objects, so that none of them sees the
// user's folders either.
PrivateFolders privateFolders __attribute__((init_priority(101)));

} // namespace
