// The glow's neighbourhood filter and where it comes from:
//   Filter                  - abstract filter over an IntMatrix region
//   NeighborWeightedFilter  - weighted maximum of the neighbours (a grey-scale dilation)
//   FilterFactory           - abstract source of filters
//   OuterGlowFilterFactory  - builds Gaussian glow kernels and keeps the last one for reuse
#pragma once

#include "effects/IntMatrix.h"

class Filter {
public:
    Filter() = default;
    Filter(const Filter&) = delete;
    Filter& operator=(const Filter&) = delete;
    virtual ~Filter();
    // The filtered value of cell (y, x) of the height x width region of src at (srcRow0, srcCol0).
    virtual int Apply(IntMatrix src, int srcRow0, int srcCol0, int height, int width, int y, int x) = 0;
};

class NeighborWeightedFilter : public Filter {
public:
    // Takes over kernel: (2 radiusY + 1) rows by (2 radiusX + 1) columns, centre in the middle.
    NeighborWeightedFilter(IntMatrix kernel, int radiusY, int radiusX, int divisor);
    ~NeighborWeightedFilter() override;
    // max over the in-region neighbours of value x weight, divided by Divisor (truncated).
    int Apply(IntMatrix src, int srcRow0, int srcCol0, int height, int width, int y, int x) override;

    IntMatrix Kernel;  // owned
    int Divisor;
    int RadiusY;
    int RadiusX;
};

class FilterFactory {
public:
    FilterFactory() = default;
    FilterFactory(const FilterFactory&) = delete;
    FilterFactory& operator=(const FilterFactory&) = delete;
    virtual ~FilterFactory();
    // The caller hands the filter back with ReleaseFilter and never deletes it itself.
    virtual Filter* CreateFilter(int radius1, int radius2) = 0;
    virtual void ReleaseFilter(Filter* filter) = 0;
};

class OuterGlowFilterFactory : public FilterFactory {
public:
    OuterGlowFilterFactory() = default;
    ~OuterGlowFilterFactory() override;
    // The square glow filter of radius radius1 (radius2 is not used), from the cache when it was
    // built for the same radius, Spread and Opacity.
    Filter* CreateFilter(int radius1, int radius2) override;
    // Deletes filter unless it is null or the cached one.
    void ReleaseFilter(Filter* filter) override;

    // A changed value (NaN always counts as changed) drops the cached filter.
    void SetSpread(float value);
    void SetOpacity(float value);
    bool IsCacheEmpty() const { return CachedFilter == nullptr; }
    void DropCachedFilter();
    // A new filter of radius r with the glow kernel, owned by the caller.
    NeighborWeightedFilter* BuildFilter(int r);
    // Fills the n x n matrix k with weights of scale x Opacity inside r x Spread and a Gaussian
    // falloff beyond it.
    void BuildKernel(IntMatrix k, unsigned n, unsigned r, int scale);

    float Spread = 0.0f;
    float Opacity = 1.0f;
    Filter* CachedFilter = nullptr;  // owned; always a NeighborWeightedFilter from BuildFilter
};
