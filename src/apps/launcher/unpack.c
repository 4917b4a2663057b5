/* Streams the zstd-compressed archive of a portable form into a folder: the
 * whole archive is never held in memory, only one output buffer. */
#include "unpack.h"

#include <errno.h>
#include <fcntl.h>
#include <stdio.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zstd.h>

#include "bundle_format.h"

typedef struct {
    ZSTD_DStream *stream;
    ZSTD_inBuffer in;
    unsigned char out[1 << 17];
    size_t out_used;  /* bytes decompressed into out */
    size_t out_read;  /* bytes of out handed on */
    int ended;        /* the zstd frame is complete */
    char *why;
    size_t why_size;
} reader;

static int fail(reader *r, const char *what) {
    snprintf(r->why, r->why_size, "%s", what);
    return -1;
}

/* Makes more decompressed bytes available; -1 on damaged data or at the end. */
static int refill(reader *r) {
    if (r->ended) return fail(r, "the bundle ends early");
    ZSTD_outBuffer out = {r->out, sizeof r->out, 0};
    while (out.pos == 0) {
        const size_t left = ZSTD_decompressStream(r->stream, &out, &r->in);
        if (ZSTD_isError(left)) return fail(r, ZSTD_getErrorName(left));
        if (left == 0) {
            r->ended = 1;
            break;
        }
        if (r->in.pos == r->in.size && out.pos == 0) return fail(r, "the bundle ends early");
    }
    r->out_used = out.pos;
    r->out_read = 0;
    return out.pos > 0 ? 0 : fail(r, "the bundle ends early");
}

/* Hands on up to `want` bytes; their count, or -1. */
static long next_bytes(reader *r, const unsigned char **bytes, size_t want) {
    if (r->out_read == r->out_used && refill(r) != 0) return -1;
    const size_t have = r->out_used - r->out_read;
    const size_t take = have < want ? have : want;
    *bytes = r->out + r->out_read;
    r->out_read += take;
    return (long)take;
}

static int read_exact(reader *r, void *into, size_t size) {
    unsigned char *to = into;
    while (size > 0) {
        const unsigned char *bytes;
        const long got = next_bytes(r, &bytes, size);
        if (got < 0) return -1;
        memcpy(to, bytes, (size_t)got);
        to += got;
        size -= (size_t)got;
    }
    return 0;
}

static uint64_t little_endian(const unsigned char *bytes, int count) {
    uint64_t value = 0;
    for (int i = count - 1; i >= 0; --i) value = value << 8 | bytes[i];
    return value;
}

/* A relative path of plain names: no leading slash, no empty, "." or ".." part. */
static int safe_path(const char *path) {
    if (path[0] == '\0' || path[0] == '/') return 0;
    const char *part = path;
    for (;;) {
        const char *slash = strchr(part, '/');
        const size_t length = slash ? (size_t)(slash - part) : strlen(part);
        if (length == 0 || (length == 1 && part[0] == '.') || (length == 2 && part[0] == '.' && part[1] == '.'))
            return 0;
        if (!slash) return 1;
        part = slash + 1;
    }
}

static int write_all(int fd, const unsigned char *bytes, size_t size) {
    while (size > 0) {
        const ssize_t done = write(fd, bytes, size);
        if (done < 0) {
            if (errno == EINTR) continue;
            return -1;
        }
        bytes += done;
        size -= (size_t)done;
    }
    return 0;
}

static int unpack_file(reader *r, int folder_fd, const char *path, mode_t mode, uint64_t size) {
    const int fd = openat(folder_fd, path, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, mode);
    if (fd < 0) {
        snprintf(r->why, r->why_size, "cannot create %s: %s", path, strerror(errno));
        return -1;
    }
    while (size > 0) {
        const unsigned char *bytes;
        const long got = next_bytes(r, &bytes, size < sizeof r->out ? (size_t)size : sizeof r->out);
        if (got < 0) {
            close(fd);
            return -1;
        }
        if (write_all(fd, bytes, (size_t)got) != 0) {
            snprintf(r->why, r->why_size, "cannot write %s: %s", path, strerror(errno));
            close(fd);
            return -1;
        }
        size -= (uint64_t)got;
    }
    if (close(fd) != 0) {
        snprintf(r->why, r->why_size, "cannot write %s: %s", path, strerror(errno));
        return -1;
    }
    return 0;
}

static int unpack_entries(reader *r, int folder_fd) {
    unsigned char magic[FS_ARCHIVE_MAGIC_SIZE];
    if (read_exact(r, magic, sizeof magic) != 0) return -1;
    if (memcmp(magic, FS_ARCHIVE_MAGIC, FS_ARCHIVE_MAGIC_SIZE) != 0) return fail(r, "the bundle is not an archive");
    for (;;) {
        unsigned char header[FS_ENTRY_HEADER_SIZE];
        if (read_exact(r, header, sizeof header) != 0) return -1;
        const int kind = header[0];
        if (kind == FS_ENTRY_END) break;
        /* Only permission bits; nothing in a bundle is set-user-ID or writable by others. */
        const mode_t mode = (mode_t)little_endian(header + 1, 4) & 0755;
        const uint64_t path_length = little_endian(header + 5, 4);
        const uint64_t data_length = little_endian(header + 9, 8);
        char path[FS_ENTRY_PATH_MAX + 1];
        if (path_length == 0 || path_length > FS_ENTRY_PATH_MAX) return fail(r, "the bundle holds a bad path");
        if (read_exact(r, path, (size_t)path_length) != 0) return -1;
        path[path_length] = '\0';
        if (strlen(path) != path_length || !safe_path(path)) return fail(r, "the bundle holds a bad path");
        if (kind == FS_ENTRY_DIR) {
            if (data_length != 0) return fail(r, "the bundle holds a bad folder entry");
            if (mkdirat(folder_fd, path, mode | 0700) != 0) {
                snprintf(r->why, r->why_size, "cannot create %s: %s", path, strerror(errno));
                return -1;
            }
        } else if (kind == FS_ENTRY_FILE) {
            if (unpack_file(r, folder_fd, path, mode | 0400, data_length) != 0) return -1;
        } else {
            return fail(r, "the bundle holds an unknown entry");
        }
    }
    /* Bytes after the end entry mean the archive is not what was packed. */
    if (r->out_read != r->out_used) return fail(r, "the bundle holds bytes after its end");
    if (!r->ended) {
        if (refill(r) == 0) return fail(r, "the bundle holds bytes after its end");
        if (!r->ended) return -1;
    }
    if (r->in.pos != r->in.size) return fail(r, "the bundle holds bytes after its end");
    return 0;
}

int fs_unpack(const unsigned char *compressed, size_t size, int folder_fd, char *why, size_t why_size) {
    static reader r;
    memset(&r, 0, sizeof r);
    r.why = why;
    r.why_size = why_size;
    r.in.src = compressed;
    r.in.size = size;
    r.stream = ZSTD_createDStream();
    if (!r.stream) {
        snprintf(why, why_size, "out of memory");
        return -1;
    }
    ZSTD_initDStream(r.stream);
    const int result = unpack_entries(&r, folder_fd);
    ZSTD_freeDStream(r.stream);
    return result;
}
