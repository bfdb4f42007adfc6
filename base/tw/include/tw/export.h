#pragma once

// Libraries build with hidden visibility; only what carries TW_API is exported. Exports between
// the deliverables are plain C functions, so a header wraps them in TW_EXTERN_C_BEGIN/END.
#define TW_API __attribute__((visibility("default")))

#ifdef __cplusplus
#define TW_EXTERN_C_BEGIN extern "C" {
#define TW_EXTERN_C_END }
#else
#define TW_EXTERN_C_BEGIN
#define TW_EXTERN_C_END
#endif
