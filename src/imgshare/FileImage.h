#pragma once
// The panel's thumbnail worker pool: makes each job from the panel's item and
// options on the user-interface thread (see TImgThreads for the policy).
// Ownership: owned by the panel, which it reaches through IThumbnailHost.
#include "imgshare/ImgThreads.h"

namespace imgshare
{

class IThumbnailHost;

class TFileImage : public TImgThreads
{
public:
    explicit TFileImage(IThumbnailHost &host) : FHost(host) {}
    ~TFileImage() override;

protected:
    bool CreateNextWorker() override;

private:
    IThumbnailHost &FHost;
};

} // namespace imgshare
