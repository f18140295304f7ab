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
    FormVantor = create<TFormVantor>(created);
    capviw = create<Tcapviw>(created);
    TxtForm = create<TTxtForm>(created);
    Versionform = create<TVersionform>(created);
    driveform = create<Tdriveform>(created);
    companion(capviw);
    companion(TxtForm);
    companion(Versionform);
    companion(driveform);
    FormVantor->SetCompanions({capviw.get(), TxtForm.get(), Versionform.get(), driveform.get()});
}

TAppForms::~TAppForms() = default;

} // namespace app
