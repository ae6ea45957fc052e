// platform/kernel/dos_disk_free.cpp: free space as DOS reports it. Cluster
// counts are 16-bit, so the cluster is made as small as lets the whole disk
// be counted (512-byte sectors, up to 64 a cluster), and counts that still
// pass 65535 are cut there, as DOS cuts what a large disk reports.
#include <sys/statvfs.h>

#include <algorithm>
#include <cerrno>
#include <string>

#include "platform/kernel/dos.h"
#include "platform/kernel/dos_internal.h"

namespace {

constexpr uint64_t kBytesPerSector = 512;
constexpr uint64_t kMaxSectorsPerCluster = 64;
constexpr uint64_t kMaxClusters = 0xFFFF;

}  // namespace

int DosGetDiskFreeSpace(int drive, DosDiskFree& space) {
    space = DosDiskFree{};
    if (drive < 0 || drive > 26) return SetDosResult(ERROR_INVALID_DRIVE);
    std::string root = drive == 0 ? "\\" : std::string(1, static_cast<char>('A' + drive - 1)) + ":\\";
    ResolvedPath path;
    if (ResolveUtf8Path(root, path) != 0 || !path.exists) return SetDosResult(ERROR_INVALID_DRIVE);
    struct statvfs info {};
    if (statvfs(path.linuxPath.c_str(), &info) != 0) return SetDosResult(DosErrorFromErrno(errno));
    uint64_t totalBytes = static_cast<uint64_t>(info.f_blocks) * info.f_frsize;
    uint64_t freeBytes = static_cast<uint64_t>(info.f_bavail) * info.f_frsize;
    uint64_t sectorsPerCluster = 1;
    while (sectorsPerCluster < kMaxSectorsPerCluster && totalBytes / (sectorsPerCluster * kBytesPerSector) > kMaxClusters) {
        sectorsPerCluster *= 2;
    }
    uint64_t clusterBytes = sectorsPerCluster * kBytesPerSector;
    space.sectorsPerCluster = static_cast<WORD>(sectorsPerCluster);
    space.bytesPerSector = static_cast<WORD>(kBytesPerSector);
    space.totalClusters = static_cast<WORD>(std::min(totalBytes / clusterBytes, kMaxClusters));
    space.freeClusters = static_cast<WORD>(std::min(freeBytes / clusterBytes, kMaxClusters));
    return SetDosResult(0);
}
