#pragma once
// TAppForms: the program's windows, created at start in a fixed order and
// alive until the end: the main window first (its FormCreate runs before any
// other window exists), then the preview window, the logo dialog, the
// about box and the drive dialog, all hidden. The main window is told where its companions are.
// Closing the main window ends the program even while a companion is shown.
// Owns the windows; destroys the companions before the main window.
// User-interface thread only.
#include "Capviw.h"
#include "Driveform.h"
#include "FormVantor.h"
#include "TxtForm.h"
#include "Versionform.h"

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
    std::unique_ptr<TFormVantor> FormVantor;
    std::unique_ptr<Tcapviw> capviw;
    std::unique_ptr<TTxtForm> TxtForm;
    std::unique_ptr<TVersionform> Versionform;
    std::unique_ptr<Tdriveform> driveform;
};

} // namespace app
