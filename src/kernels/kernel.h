// How an image operation is written.
//
// A kernel is a free function over an image held in the store: it takes the
// image's record (ImageWindow, store/image_record.h), const when it only
// reads, and works on the lines of its block with the store's moves
// (blockMoveFromStore, blockMoveToStore) or storeBytes for whole spans.
// It asks nothing, opens no window, dialog or meter, shows no message and
// touches no shared buffer: what it needs it takes as arguments (a second
// record for a result block the caller allocated, the options the command's
// dialog gathered). Long work reports how far it has got through
// kernels/kernel_progress.h alone, which passes on at most one update a
// percent.
//
// A kernel returns 0, or 1 when it could not run (the record describes no
// image it can work on, or a block it makes has no room), or a small status
// of its own where its command tells several failures apart; the command
// turns that into its message. A kernel whose result has another size makes
// the new block through the store and gives it to the record
// (kernels/result_block.h); working lines are sized to the image and freed
// on every way out. The menu
// command asks its options, runs the kernel and redraws the window;
// velk-batch and the benchmarks call the kernel directly.
#pragma once
