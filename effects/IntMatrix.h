// Integer matrices for the glow, and the passes between them and bitmaps.
//
// An IntMatrix is an array of row pointers, each row its own array of int. It does not know its
// size: the holder keeps rows and columns and frees it with FreeMatrix and the row count.
#pragma once

#include "vcl/Graphics.h"

using IntMatrix = int**;

class Filter;

// *out <- rows x cols cells, not initialised.
void AllocMatrix(IntMatrix* out, unsigned rows, int cols);
void FreeMatrix(IntMatrix m, unsigned rows);

// dst[dstRow0 + i][dstCol0 + j] <- f->Apply(src, srcRow0, srcCol0, height, width, i, j) for every
// cell of the height x width region.
void ApplyFilter(Filter* f, IntMatrix src, int srcRow0, int srcCol0, int height, int width, IntMatrix dst,
                 int dstRow0, int dstCol0);

// *out <- a new region-sized matrix of the pixels' luminance (0..255). A bitmap that is neither
// pf24bit nor pf32bit is converted to pf24bit first. Pixels of region outside the bitmap read as 0.
void LuminanceMatrix(TBitmap* bmp, TRect region, IntMatrix* out);

// Stores m (clamped to 255, in the matrix too) as the alpha of region's pixels; colours untouched.
// Only pf32bit bitmaps are written; pixels outside the bitmap are skipped.
void WriteAlpha(TBitmap* bmp, TRect region, IntMatrix m);
// As WriteAlpha, then each pixel's colour is scaled by its new alpha, rounded to nearest: the
// Straight colour becomes Premultiplied.
void WriteAlphaPremultiplied(TBitmap* bmp, TRect region, IntMatrix m);

// exp(-x^2 / (2 variance)); variance is used as it is, not squared.
double GaussianFalloff(double x, double variance);
