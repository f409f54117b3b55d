// The tuning constants of qz-veska's reading and writing: block sizes, how
// much is read ahead, and how many threads. None of them changes a byte of
// the output; each line says what it trades.
#pragma once
#include <cstddef>
#include <cstdint>

// FILDIR records per block read (256 KB): fewer system calls against a
// larger buffer on every reading thread.
constexpr uint32_t kRecordsPerBlock = 1024;
// Listed records up to this far apart are fetched by one read: the records
// between them are read for nothing, against a system call each.
constexpr uint32_t kReadAcrossGap = 16;

// Statistics pass: blocks counted by one job (about 1 MB), and the jobs'
// tallies (about 10 KB each) that may wait to be added.
constexpr size_t kPassBlocksPerJob = 20;
constexpr size_t kPassTalliesAhead = 256;

// Chain index tail: blocks read ahead of the one being added.
constexpr size_t kChainIndexBlocksAhead = 64;

// Chain records of a group: records one job reads, and the parts (about
// 400 KB each) that may wait to be added.
constexpr size_t kChainRecordsPerPart = 4096;
constexpr size_t kChainPartsAhead = 16;

// A directory written as it is read: records of one piece, and the pieces
// (about 300 KB each) read ahead of the one being written.
constexpr int64_t kRecordsPerPiece = 4096;
constexpr size_t kPiecesAhead = 32;

// Its sorted lines: records read again by one batch, and the batches built
// ahead of the one being written.
constexpr size_t kRecordsPerBatch = 4096;
constexpr size_t kBatchesAhead = 32;

// What the directory loop holds in memory at most: directories with more
// records than this (range and indexed chain) are written as they are read
// rather than built whole in memory, which is faster for small directories.
constexpr size_t kSectionRecords = 65536;
// The chain records of one group of directories: a larger group reads the
// chain in fewer sweeps, a smaller one holds less. Each record is counted
// at the figure below (its copy and reference, and more; about 90 bytes at
// most are held): the groups split where the figure puts them, and how
// densely their records lie in the chain decides how many reads a sweep
// takes, so it is kept where the boards measured read in the fewest.
constexpr size_t kChainGroupBytes = 16u << 20;
constexpr size_t kChainGroupRecordBytes = 108;
// Sections built ahead of the one being written: more keeps the threads
// busy behind a slow directory, fewer holds less.
constexpr size_t kSectionsAheadBytes = 16u << 20;
// With renditions beside the FILELIST, whose sinks render about five times
// its bytes per record, the budget above held that many times over: the
// same budget would keep only a few directories in work.
constexpr size_t kSectionsAheadFactorWithRenditions = 2;
// Memory a section takes per record while it is built, for that budget.
constexpr size_t kSectionBytesPerRecord = 192;

// A rendition written on a thread of its own: the bytes that may wait for
// it (more lets the writing thread run further ahead of a slow output,
// fewer holds less), and the FILELIST's bytes gathered before they are
// handed to the UTF-8 text's thread (fewer hand-overs against a copy held).
constexpr size_t kLaneBytesAhead = 4u << 20;
constexpr size_t kLaneTextBytes = 256u << 10;

// Worker threads: the default at most (more gains little on FILDIR's reads
// and costs memory), and the most QZ_VESKA_THREADS may ask for.
constexpr unsigned kDefaultMaxThreads = 8;
constexpr unsigned kMaxThreads = 64;
// A worker's stack: its jobs go a few calls deep with small frames; a
// larger stack only takes address space.
constexpr size_t kWorkerStackBytes = 512u << 10;
// Address space a worker takes beyond its stack (its block buffers, its
// share of the results waiting), and what the calling thread keeps for
// itself, when an address-space limit decides how many workers start.
constexpr size_t kWorkerAddressSpace = 4u << 20;
constexpr size_t kCallerAddressSpace = 48u << 20;
// malloc arenas: one more each for threads that would otherwise wait for
// the lock of the main one, at 64 MB of address space each.
constexpr int kMallocArenas = 1;
