#include "AppForms.h"

namespace app
{

namespace
{

template <class Form> std::unique_ptr<Form> create(const TAppForms::CreatedHook &created)
{
    auto form = std::make_unique<Form>();
    if (created)
        created(form.get());
    return form;
}

// A companion window does not keep the program running once the main window closed.
template <class Form> void companion(const std::unique_ptr<Form> &form)
{
    form->setAttribute(Qt::WA_QuitOnClose, false);
}

} // namespace

TAppForms::TAppForms(const CreatedHook &created)
{
    Main = create<MainWindow>(created);
    Preview = create<CapturePreviewWindow>(created);
    Logo = create<LogoDialog>(created);
    About = create<AboutDialog>(created);
    Drive = create<DriveDialog>(created);
    companion(Preview);
    companion(Logo);
    companion(About);
    companion(Drive);
    Main->SetCompanions({Preview.get(), Logo.get(), About.get(), Drive.get()});
}

TAppForms::~TAppForms() = default;

} // namespace app
