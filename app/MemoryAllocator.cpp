#include "MemoryAllocator.h"

#include <malloc.h>

namespace {
// Blocks of this size and more are mapped on their own: the decoders' pictures (1.4 MB for a
// 720p frame, 3.1 MB for 1080p). Smaller ones, such as the card reads' 512 KiB blocks, stay in
// the arenas, where a new recording reuses them: mapping every block from glibc's own start
// size (128 KiB) on made each switch map, fault in and unmap hundreds of buffers, and PageDown
// took twice as long; from 2 MiB on, the 720p pictures stayed behind again.
constexpr int kMappedBlockBytes = 1024 * 1024;
} // namespace

void TuneMemoryAllocator()
{
    // Every recording opened starts reader and decoder threads of its own. glibc gives each
    // thread that allocates an arena (up to eight a core) and seldom returns what an ended
    // thread's arena held: 30 quick PageDowns left the window some 160 MiB larger than one
    // playing pair. Two arenas keep that down; playback costs at most about a point more CPU.
    mallopt(M_ARENA_MAX, 2);
    // Pictures (the decoders' frames, the video outputs' buffers) are blocks of a megabyte and
    // more, which glibc maps from the system one by one and unmaps when they go. But the first
    // such block freed would raise the size it maps from there on above theirs, and every
    // later recording's pictures would come from the arenas, whose pages stay with the
    // process: after 30 quick PageDowns on the newer family the window was some 65 MiB larger
    // than one playing pair, with no more memory in use. Fixing the size keeps pictures
    // mapped, so what a recording left behind goes back at once. Pictures made again for every
    // frame would then be mapped every frame: the video outputs keep theirs (CImagePool).
    mallopt(M_MMAP_THRESHOLD, kMappedBlockBytes);
}
