#pragma once
// The panel's thumbnail worker pool: makes each job from the panel's item and
// options on the user-interface thread (see TImgThreads for the policy).
// Ownership: owned by the panel, which it reaches through IThumbnailHost.
#include "imgshare/ImgThreads.h"

namespace imgshare
{

class IThumbnailHost;

class ThumbnailWorkerPool : public TImgThreads
{
public:
    explicit ThumbnailWorkerPool(IThumbnailHost &host) : FHost(host) {}
    ~ThumbnailWorkerPool() override;

protected:
    bool CreateNextWorker() override;

private:
    IThumbnailHost &FHost;
};

} // namespace imgshare
