/* The launcher of a portable order form: finds the bundle in its own file,
 * unpacks it once into the user's cache folder and starts the runtime there.
 * It is linked statically against the C library and zstd alone, so it starts
 * on any Linux desktop; what the runtime needs comes with the bundle. */
#define _GNU_SOURCE  /* nftw, syncfs */
#include <dirent.h>
#include <errno.h>
#include <fcntl.h>
#include <ftw.h>
#include <limits.h>
#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/file.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "bundle_format.h"
#include "sha256.h"
#include "unpack.h"

#define HASH_HEX_SIZE (2 * FS_SHA256_SIZE)

typedef struct {
    const unsigned char *data; /* the compressed archive inside the mapped file */
    size_t size;
    char hash_hex[HASH_HEX_SIZE + 1];
    unsigned char hash[FS_SHA256_SIZE];
} bundle;

static void say(const char *line) { fprintf(stderr, "%s\n", line); }

static uint64_t little_endian(const unsigned char *bytes, int count) {
    uint64_t value = 0;
    for (int i = count - 1; i >= 0; --i) value = value << 8 | bytes[i];
    return value;
}

/* Finds the bundle in the mapped form: the payload trailer at the very end,
 * the project text before it, the bundle trailer before that. */
static int find_bundle(const unsigned char *file, size_t size, bundle *found) {
    if (size < FS_PAYLOAD_TRAILER_SIZE + FS_BUNDLE_TRAILER_SIZE) return -1;
    const unsigned char *payload_trailer = file + size - FS_PAYLOAD_TRAILER_SIZE;
    if (memcmp(payload_trailer + 4, "EOF", 3) != 0) return -1;
    const uint64_t text_length = little_endian(payload_trailer, 4);
    if (text_length > size - FS_PAYLOAD_TRAILER_SIZE - FS_BUNDLE_TRAILER_SIZE) return -1;
    const size_t trailer_at = size - FS_PAYLOAD_TRAILER_SIZE - (size_t)text_length - FS_BUNDLE_TRAILER_SIZE;
    const unsigned char *trailer = file + trailer_at;
    if (memcmp(trailer + 40, FS_BUNDLE_MAGIC, FS_BUNDLE_MAGIC_SIZE) != 0) return -1;
    const uint64_t compressed = little_endian(trailer, 8);
    if (compressed == 0 || compressed > trailer_at) return -1;
    found->data = trailer - compressed;
    found->size = (size_t)compressed;
    memcpy(found->hash, trailer + 8, FS_SHA256_SIZE);
    static const char digits[] = "0123456789abcdef";
    for (int i = 0; i < FS_SHA256_SIZE; ++i) {
        found->hash_hex[2 * i] = digits[found->hash[i] >> 4];
        found->hash_hex[2 * i + 1] = digits[found->hash[i] & 15];
    }
    found->hash_hex[HASH_HEX_SIZE] = '\0';
    return 0;
}

static int bundle_intact(const bundle *b) {
    fs_sha256 ctx;
    unsigned char digest[FS_SHA256_SIZE];
    fs_sha256_init(&ctx);
    fs_sha256_update(&ctx, b->data, b->size);
    fs_sha256_final(&ctx, digest);
    return memcmp(digest, b->hash, FS_SHA256_SIZE) == 0;
}

/* snprintf that reports a cut path as a failure. */
static int join(char *out, size_t size, const char *a, const char *b) {
    const int n = snprintf(out, size, "%s/%s", a, b);
    return n > 0 && (size_t)n < size ? 0 : -1;
}

/* $XDG_CACHE_HOME/formsmith, or ~/.cache/formsmith; only absolute paths count,
 * as the XDG rules ask. */
static int cache_base(char *out, size_t size) {
    const char *xdg = getenv("XDG_CACHE_HOME");
    if (xdg && xdg[0] == '/') return join(out, size, xdg, "formsmith");
    const char *home = getenv("HOME");
    if (!home || home[0] != '/') return -1;
    char cache[PATH_MAX];
    if (join(cache, sizeof cache, home, ".cache") != 0) return -1;
    return join(out, size, cache, "formsmith");
}

/* A folder the user owns and no one else may change. */
static int private_folder(const char *path) {
    struct stat info;
    if (lstat(path, &info) != 0) return 0;
    return S_ISDIR(info.st_mode) && info.st_uid == getuid() && (info.st_mode & 022) == 0;
}

static int make_folder(const char *path) {
    if (mkdir(path, 0700) == 0 || errno == EEXIST) return 0;
    return -1;
}

static int remove_entry(const char *path, const struct stat *info, int flag, struct FTW *walk) {
    (void)info;
    (void)flag;
    (void)walk;
    remove(path);
    return 0;
}

static void remove_tree(const char *path) { nftw(path, remove_entry, 16, FTW_DEPTH | FTW_PHYS); }

/* Temporary folders are named ".tmp-<hash>-XXXXXX". Each start that unpacks
 * holds a lock on its own folder while it works, so a folder whose lock can be
 * taken was left by a start that was killed, and is removed. */
static void remove_abandoned(const char *base) {
    DIR *dir = opendir(base);
    if (!dir) return;
    struct dirent *entry;
    while ((entry = readdir(dir)) != NULL) {
        if (strncmp(entry->d_name, ".tmp-", 5) != 0) continue;
        char path[PATH_MAX];
        if (join(path, sizeof path, base, entry->d_name) != 0) continue;
        const int fd = open(path, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        if (fd < 0) continue;
        if (flock(fd, LOCK_EX | LOCK_NB) == 0) remove_tree(path);
        close(fd);
    }
    closedir(dir);
}

/* Unpacks the bundle into the cache: a temporary folder beside the final one,
 * renamed into place when complete. */
static int unpack_to_cache(const bundle *b, const char *base, const char *final_path) {
    char lock_path[PATH_MAX];
    if (join(lock_path, sizeof lock_path, base, ".lock") != 0) return -1;
    const int lock_fd = open(lock_path, O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (lock_fd < 0) return -1;
    /* Cleaning and creating under one lock: the cleaner never sees a new
     * folder before its owner holds the folder's own lock. */
    flock(lock_fd, LOCK_EX);
    remove_abandoned(base);
    char temp[PATH_MAX];
    const int n = snprintf(temp, sizeof temp, "%s/.tmp-%s-XXXXXX", base, b->hash_hex);
    int temp_fd = -1;
    if (n > 0 && (size_t)n < sizeof temp && mkdtemp(temp)) {
        temp_fd = open(temp, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (temp_fd >= 0) flock(temp_fd, LOCK_EX);
        else rmdir(temp);
    }
    flock(lock_fd, LOCK_UN);
    close(lock_fd);
    if (temp_fd < 0) return -1;

    int result = -1;
    char why[512];
    if (fs_unpack(b->data, b->size, temp_fd, why, sizeof why) == 0) {
        /* Written data reaches the disk before the folder gets its name, so a
         * crash never leaves a named folder with empty files. */
        syncfs(temp_fd);
        if (rename(temp, final_path) == 0 || ((errno == EEXIST || errno == ENOTEMPTY) && private_folder(final_path))) {
            /* When another start won the rename, its folder is as good as ours. */
            result = 0;
        }
    }
    if (access(temp, F_OK) == 0) remove_tree(temp);
    close(temp_fd);
    return result;
}

static void set_form_file(const char *self) {
    setenv(FS_FORM_FILE_VARIABLE, self, 1);
}

static int start_failed(const char *runtime) {
    fprintf(stderr, "Unable to start %s: %s\n", runtime, strerror(errno));
    return 1;
}

static int exec_runtime(const char *folder, const char *self, char **argv) {
    char runtime[PATH_MAX];
    if (join(runtime, sizeof runtime, folder, FS_RUNTIME_NAME) != 0) return start_failed(folder);
    set_form_file(self);
    execv(runtime, argv);
    return start_failed(runtime);
}

/* When the cache cannot be used: unpack into a private temporary folder, run
 * the runtime as a child and remove the folder when it ends. */
static int run_from_temporary(const bundle *b, const char *self, char **argv) {
    const char *tmp = getenv("TMPDIR");
    if (!tmp || tmp[0] != '/') tmp = "/tmp";
    char folder[PATH_MAX];
    const int n = snprintf(folder, sizeof folder, "%s/formsmith-XXXXXX", tmp);
    if (n <= 0 || (size_t)n >= sizeof folder || !mkdtemp(folder)) {
        fprintf(stderr, "Unable to unpack the order form: %s\n", strerror(errno));
        return 1;
    }
    const int folder_fd = open(folder, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    char why[512] = "";
    if (folder_fd < 0 || fs_unpack(b->data, b->size, folder_fd, why, sizeof why) != 0) {
        fprintf(stderr, "Unable to unpack the order form: %s\n", why[0] ? why : strerror(errno));
        if (folder_fd >= 0) close(folder_fd);
        remove_tree(folder);
        return 1;
    }
    close(folder_fd);
    char runtime[PATH_MAX];
    if (join(runtime, sizeof runtime, folder, FS_RUNTIME_NAME) != 0) {
        remove_tree(folder);
        return start_failed(folder);
    }
    const pid_t child = fork();
    if (child == 0) {
        set_form_file(self);
        execv(runtime, argv);
        start_failed(runtime);
        _exit(127);
    }
    int status = 0;
    int result = 1;
    if (child > 0) {
        /* The customer's Ctrl+C or a logout ends the form; this process stays
         * to clean up after it. */
        signal(SIGINT, SIG_IGN);
        signal(SIGHUP, SIG_IGN);
        signal(SIGTERM, SIG_IGN);
        while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
        }
        result = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    } else {
        start_failed(runtime);
    }
    remove_tree(folder);
    return result;
}

int main(int argc, char **argv) {
    (void)argc;
    char self[PATH_MAX];
    const ssize_t length = readlink("/proc/self/exe", self, sizeof self - 1);
    if (length <= 0) {
        say("Unable to open /proc/self/exe");
        return 1;
    }
    self[length] = '\0';
    const int fd = open(self, O_RDONLY | O_CLOEXEC);
    struct stat info;
    if (fd < 0 || fstat(fd, &info) != 0 || !S_ISREG(info.st_mode) || info.st_size <= 0) {
        fprintf(stderr, "Unable to open %s\n", self);
        return 1;
    }
    const size_t size = (size_t)info.st_size;
    const unsigned char *file = mmap(NULL, size, PROT_READ, MAP_PRIVATE, fd, 0);
    close(fd);
    if (file == MAP_FAILED) {
        fprintf(stderr, "Unable to open %s\n", self);
        return 1;
    }
    bundle b;
    if (find_bundle(file, size, &b) != 0) {
        say("Data section is corrupt.");
        return 1;
    }

    char base[PATH_MAX];
    char final_path[PATH_MAX];
    const int have_cache =
        cache_base(base, sizeof base) == 0 && join(final_path, sizeof final_path, base, b.hash_hex) == 0;
    /* A later start: the folder named by the hash is complete, because it only
     * ever gets that name after it was fully written. */
    if (have_cache && private_folder(final_path)) return exec_runtime(final_path, self, argv);

    /* The bundle is checked once, on the start that unpacks it. */
    if (!bundle_intact(&b)) {
        fprintf(stderr, "%s is damaged (its bundle fails the SHA-256 check) and cannot start; get a new copy.\n",
                self);
        return 1;
    }
    if (have_cache) {
        char parent[PATH_MAX];
        memcpy(parent, base, sizeof parent);
        char *slash = strrchr(parent, '/');
        if (slash && slash != parent) *slash = '\0';
        if (make_folder(parent) == 0 && make_folder(base) == 0 && private_folder(base) &&
            unpack_to_cache(&b, base, final_path) == 0)
            return exec_runtime(final_path, self, argv);
    }
    return run_from_temporary(&b, self, argv);
}
