#pragma once
// TAppForms: the program's windows, created at start in a fixed order and
// alive until the end: the main window first (its FormCreate runs before any
// other window exists), then the preview window, the logo dialog, the
// about box and the drive dialog, all hidden. The main window is told where its companions are.
// Closing the main window ends the program even while a companion is shown.
// Owns the windows; destroys the companions before the main window.
// User-interface thread only.
#include "AboutDialog.h"
#include "CapturePreviewWindow.h"
#include "DriveDialog.h"
#include "LogoDialog.h"
#include "MainWindow.h"

#include <functional>
#include <memory>

namespace app
{

class TAppForms
{
public:
    // Called with each window right after it was created (tests watch the order).
    using CreatedHook = std::function<void(QWidget *window)>;

    explicit TAppForms(const CreatedHook &created = {});
    ~TAppForms();

    TAppForms(const TAppForms &) = delete;
    TAppForms &operator=(const TAppForms &) = delete;

    // Declared in creation order; destroyed in the reverse order.
    std::unique_ptr<MainWindow> Main;
    std::unique_ptr<CapturePreviewWindow> Preview;
    std::unique_ptr<LogoDialog> Logo;
    std::unique_ptr<AboutDialog> About;
    std::unique_ptr<DriveDialog> Drive;
};

} // namespace app
