/* Unpacking a portable form's archive into a folder. */
#pragma once

#include <stddef.h>

#ifdef __cplusplus
extern "C" {
#endif

/* Decompresses the `size` bytes at `compressed` and writes the archive's
 * folders and files below the open folder `folder_fd`. Refuses absolute paths,
 * "." and ".." parts and anything after the end entry. Returns 0, or -1 with
 * a one-line reason in `why` (at most `why_size` bytes). */
int fs_unpack(const unsigned char *compressed, size_t size, int folder_fd, char *why, size_t why_size);

#ifdef __cplusplus
}
#endif
