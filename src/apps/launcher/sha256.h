/* SHA-256 (FIPS 180-4) for the launcher, which checks a portable form's bundle
 * before unpacking it and names the cache folder after the digest. */
#pragma once

#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

#define FS_SHA256_SIZE 32

typedef struct {
    uint32_t state[8];
    uint64_t length;        /* bytes hashed so far */
    unsigned char block[64];
    size_t used;            /* bytes waiting in block */
} fs_sha256;

void fs_sha256_init(fs_sha256 *ctx);
void fs_sha256_update(fs_sha256 *ctx, const void *data, size_t size);
/* Writes the 32-byte digest to `out`; the context must be initialised again before reuse. */
void fs_sha256_final(fs_sha256 *ctx, unsigned char out[FS_SHA256_SIZE]);

#ifdef __cplusplus
}
#endif
