#pragma once
// What the video window needs of a widget that draws the player's video: take a
// player handle (create the render context; false when that fails, so that the
// window can draw another way) and let it go again (free the render context,
// which must happen before the handle is destroyed). Implemented by
// TGlSurface (OpenGL) and TSoftwareSurface (mpv's software renderer); both are
// used on the UI thread only.
struct mpv_handle;

namespace platform
{

class TRenderSurface
{
public:
    virtual ~TRenderSurface() = default;
    virtual bool AttachHandle(mpv_handle *handle) = 0;
    virtual void DetachHandle() = 0;
};

} // namespace platform
