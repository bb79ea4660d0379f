#pragma once
// Runs a piece of a test where folder permissions bind. Root ignores them, and
// the tests usually run as root, so there the work runs in a forked child that
// has become "nobody"; otherwise it runs right here, as ourselves.

#include <QDir>
#include <QFile>
#include <QString>
#include <QTemporaryDir>

#include <cerrno>
#include <functional>
#include <memory>

#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace unprivileged {

struct User {
    uid_t uid = 0;
    gid_t gid = 0;
    bool switchNeeded = false;  // we are root and the work runs as this user
};

// False when we are root and there is no "nobody" to become.
inline bool pickUser(User &user)
{
    if (::geteuid() != 0) {
        user = User{::geteuid(), ::getegid(), false};
        return true;
    }
    const passwd *nobody = ::getpwnam("nobody");
    if (!nobody || nobody->pw_uid == 0)
        return false;
    user = User{nobody->pw_uid, nobody->pw_gid, true};
    return true;
}

// A new folder the user can reach. The tests' own temporary folders are
// private to root, so for another user it goes straight under /tmp.
inline std::unique_ptr<QTemporaryDir> reachableFolder(const User &user)
{
    auto dir = user.switchNeeded
        ? std::make_unique<QTemporaryDir>(QStringLiteral("/tmp/orvane-unprivileged-XXXXXX"))
        : std::make_unique<QTemporaryDir>();
    if (!dir->isValid())
        return nullptr;
    QFile::setPermissions(dir->path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner
                                           | QFileDevice::ReadGroup | QFileDevice::ExeGroup
                                           | QFileDevice::ReadOther | QFileDevice::ExeOther);
    return dir;
}

// Makes the file the user's own, as a file they may write.
inline bool giveTo(const User &user, const QString &path)
{
    return !user.switchNeeded || ::chown(QFile::encodeName(path).constData(), user.uid, user.gid) == 0;
}

enum class Outcome { True, False, NotRun };

// Runs work as the user. The child ends with _exit, so nothing of the test
// process (its scratch folders, its Qt objects) is torn down twice. The
// test's private folders are root's, so the child gets a state folder of its
// own (a save in place keeps its copy of the old bytes there).
inline Outcome runAs(const User &user, const std::function<bool()> &work)
{
    if (!user.switchNeeded)
        return work() ? Outcome::True : Outcome::False;
    const pid_t child = ::fork();
    if (child < 0)
        return Outcome::NotRun;
    if (child == 0) {
        if (::setgroups(0, nullptr) != 0 || ::setgid(user.gid) != 0 || ::setuid(user.uid) != 0
            || ::geteuid() != user.uid)
            ::_exit(3);
        char state[] = "/tmp/orvane-unprivileged-state-XXXXXX";
        if (!::mkdtemp(state) || ::setenv("XDG_STATE_HOME", state, 1) != 0)
            ::_exit(3);
        const bool ok = work();
        QDir(QFile::decodeName(state)).removeRecursively();
        ::_exit(ok ? 0 : 1);
    }
    int status = 0;
    while (::waitpid(child, &status, 0) < 0) {
        if (errno != EINTR)
            return Outcome::NotRun;
    }
    if (!WIFEXITED(status))
        return Outcome::NotRun;
    switch (WEXITSTATUS(status)) {
    case 0:
        return Outcome::True;
    case 1:
        return Outcome::False;
    default:
        return Outcome::NotRun;
    }
}

} // namespace unprivileged
