// Until the HTTP opener is built, the opener list ends with the loose-file opener. The HTTP opener's
// own source defines OVI_CreateHttpFileOpener and ORVEK_HAVE_HTTP_FILES, which retires this one;
// the opener list itself needs no change.
#include "fs/fs.h"

#ifndef ORVEK_HAVE_HTTP_FILES
ovFileOpener* OVI_CreateHttpFileOpener() { return nullptr; }
#endif
