// A read-only view of a folder that stops answering on demand, as a network
// share does when its server is gone. While the gate file exists, every read
// of a file whose name begins with "stall" waits; when the gate holds the word
// "every", every call on the share waits instead (looking up, listing,
// opening, reading, asking for free space), as on a hard-mounted share; when
// it holds "opens", opening such a file waits too, as on a share that still
// answers look-ups from what it remembers but no longer its files. The
// gate's removal lets the waiting calls go on. Each call that starts waiting
// adds a line to the gate's ".waits" file, so a test can tell that a call
// really hangs. Nothing is cached in the kernel: every call reaches us.
//
// Usage: orvane_stallfs SOURCE MOUNTPOINT GATE
// Runs in the foreground until unmounted.
#define FUSE_USE_VERSION 31
#include <fuse.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

namespace {
std::string g_source;
std::string g_gate;

std::string real(const char *path) { return g_source + path; }

bool namedToStall(const char *path)
{
    const char *base = std::strrchr(path, '/');
    return std::strncmp(base ? base + 1 : path, "stall", 5) == 0;
}

// Whether the gate holds word; false when it is gone.
bool gateSays(const char *word)
{
    FILE *gate = std::fopen(g_gate.c_str(), "r");
    if (!gate)
        return false;
    char said[8] = {};
    const bool says = std::fgets(said, sizeof said, gate) && std::strncmp(said, word, std::strlen(word)) == 0;
    std::fclose(gate);
    return says;
}

bool everyCallStalls() { return gateSays("every"); }

void waitWhileStalled(const char *op, const char *path, long long offset)
{
    if (FILE *log = std::fopen((g_gate + ".waits").c_str(), "a")) {
        std::fprintf(log, "%s %s %lld\n", op, path, offset);
        std::fclose(log);
    }
    while (::access(g_gate.c_str(), F_OK) == 0)
        ::usleep(5000);
}

// Every call but a read waits only while the whole share stalls.
void callGate(const char *op, const char *path)
{
    if (everyCallStalls())
        waitWhileStalled(op, path, 0);
}

int getattrOp(const char *path, struct stat *st, fuse_file_info *)
{
    callGate("getattr", path);
    return ::lstat(real(path).c_str(), st) == 0 ? 0 : -errno;
}

int opendirOp(const char *path, fuse_file_info *)
{
    callGate("opendir", path);
    return 0;
}

int readdirOp(const char *path, void *buf, fuse_fill_dir_t fill, off_t, fuse_file_info *, fuse_readdir_flags)
{
    callGate("readdir", path);
    DIR *dir = ::opendir(real(path).c_str());
    if (!dir)
        return -errno;
    while (dirent *e = ::readdir(dir))
        fill(buf, e->d_name, nullptr, 0, fuse_fill_dir_flags(0));
    ::closedir(dir);
    return 0;
}

int statfsOp(const char *path, struct statvfs *st)
{
    callGate("statfs", path);
    return ::statvfs(g_source.c_str(), st) == 0 ? 0 : -errno;
}

int openOp(const char *path, fuse_file_info *fi)
{
    if (namedToStall(path) && gateSays("opens"))
        waitWhileStalled("open", path, 0);
    else
        callGate("open", path);
    if ((fi->flags & O_ACCMODE) != O_RDONLY)
        return -EROFS;
    const int fd = ::open(real(path).c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return -errno;
    fi->fh = uint64_t(fd);
    // Past the page cache: every read of the player reaches us.
    fi->direct_io = 1;
    return 0;
}

int readOp(const char *path, char *buf, size_t size, off_t offset, fuse_file_info *fi)
{
    if (::access(g_gate.c_str(), F_OK) == 0 && (namedToStall(path) || everyCallStalls()))
        waitWhileStalled("read", path, static_cast<long long>(offset));
    const ssize_t n = ::pread(int(fi->fh), buf, size, offset);
    return n < 0 ? -errno : int(n);
}

int releaseOp(const char *, fuse_file_info *fi)
{
    ::close(int(fi->fh));
    return 0;
}

void *initOp(fuse_conn_info *, fuse_config *config)
{
    // A share that stops answering cannot be asked, so nothing may come from
    // what the kernel remembers of it.
    config->entry_timeout = 0;
    config->attr_timeout = 0;
    config->negative_timeout = 0;
    return nullptr;
}
} // namespace

int main(int argc, char *argv[])
{
    if (argc != 4) {
        std::fprintf(stderr, "usage: %s SOURCE MOUNTPOINT GATE\n", argv[0]);
        return 2;
    }
    g_source = argv[1];
    g_gate = argv[3];
    fuse_operations ops{};
    ops.init = initOp;
    ops.getattr = getattrOp;
    ops.opendir = opendirOp;
    ops.readdir = readdirOp;
    ops.statfs = statfsOp;
    ops.open = openOp;
    ops.read = readOp;
    ops.release = releaseOp;
    // Foreground and multi-threaded, with room for many waiting calls: a
    // hanging call must not hold up the calls that still get answers.
    char *args[] = {argv[0], argv[2], const_cast<char *>("-f"), const_cast<char *>("-o"),
                    const_cast<char *>("ro,fsname=stallfs,default_permissions,max_threads=64")};
    return fuse_main(int(sizeof args / sizeof *args), args, &ops, nullptr);
}
