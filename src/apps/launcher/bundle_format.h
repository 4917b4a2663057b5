/* The layout of a portable order form, shared by the launcher and written by
 * packaging/portable/make_bundle.py; docs/portable.md draws it. From the end:
 * the payload trailer (length + "EOF") and the project text, exactly as in a
 * plain form, then the bundle trailer, then the zstd-compressed archive. */
#pragma once

#include <stdint.h>

/* Project text length (4 bytes, little-endian) and "EOF". */
#define FS_PAYLOAD_TRAILER_SIZE 7

/* Bundle trailer: compressed archive size (8 bytes, little-endian), SHA-256 of
 * the compressed archive (32 bytes), magic (8 bytes). */
#define FS_BUNDLE_TRAILER_SIZE 48
#define FS_BUNDLE_MAGIC "FSBNDL01"
#define FS_BUNDLE_MAGIC_SIZE 8

/* The archive, once decompressed: FS_ARCHIVE_MAGIC, then entries, each a kind
 * byte, mode (4 bytes), path length (4 bytes), data length (8 bytes, all
 * little-endian), the relative path and the file's bytes; an END entry closes it. */
#define FS_ARCHIVE_MAGIC "FSARCH01"
#define FS_ARCHIVE_MAGIC_SIZE 8
#define FS_ENTRY_HEADER_SIZE 17
enum { FS_ENTRY_END = 0, FS_ENTRY_DIR = 1, FS_ENTRY_FILE = 2 };
#define FS_ENTRY_PATH_MAX 1024

/* The runtime inside the unpacked folder, and the variable through which the
 * launcher tells it which file holds the payload (the runtime removes it). */
#define FS_RUNTIME_NAME "formsmith-form"
#define FS_FORM_FILE_VARIABLE "FORMSMITH_FORM_FILE"
