// Loading a CString from the string table needs the window layer.
#include "base/cstring.h"
#include "ui/framework/afx.h"

bool CString::LoadString(unsigned int id) {
    // LoadStringA copies at most bufferMax - 1 bytes; grow until the text fits.
    for (int size = 256;; size *= 2) {
        char* buffer = GetBufferSetLength(static_cast<std::size_t>(size));
        const int copied = ::LoadStringA(AfxGetResourceHandle(), id, buffer, size);
        if (copied < size - 1 || size >= (1 << 16)) {
            ReleaseBuffer(copied > 0 ? static_cast<std::size_t>(copied) : 0);
            return copied > 0;
        }
    }
}
