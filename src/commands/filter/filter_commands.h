// The FILTER commands, and what velk-batch shares with them: each filter on
// an image record apart from its window.
#pragma once
#include <cstdint>

#include "store/image_record.h"

// Each works on the current image window; 0 when it ran or was cancelled, 1
// after a message.
int highPassCommand();
int lowPassCommand();
int orderStatisticsCommand();

// The filters once their options are known (the codes of kernels/
// edge_filter.h, box_filter.h and order_filter.h, in the order of the
// dialogs' radio buttons): 0, or 1 after the message with the image as it was.
int highPassRecord(ImageWindow* image, int32_t kernel, int32_t output);
int lowPassRecord(ImageWindow* image, int32_t box);
int orderStatisticsRecord(ImageWindow* image, int32_t statistic, int32_t shape);
