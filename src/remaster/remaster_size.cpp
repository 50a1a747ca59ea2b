/*
 * Returns an empty string when the size fits, else the first failing check's message, so an odd
 * size that is also too small reports smallness.
 */
#include "remaster/remaster_size.h"

const char* RemasterSizeProblem(int width, int height)
{
    if (width < kRemasterMinWidth || height < kRemasterMinHeight)
        return "smaller than 320x180";
    if (width > kRemasterMaxWidth || height > kRemasterMaxHeight)
        return "larger than 7680x4320";
    if (width % 2 != 0 || height % 2 != 0)
        return "width and height must be even";
    return "";
}
