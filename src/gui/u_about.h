#pragma once
#include "childform.h"

class TMyLabel3D;

// The about box: the product's name in shaded letters over a picture, the
// version and the support contact. Nothing in it acts.
class TT_about : public ChildForm
{
    Q_OBJECT
public:
    TT_about(AppState &state, Prompt &prompt, QWidget *parent = nullptr);
    Qt::WindowFlags subWindowFlags() const override;

protected:
    void showEvent(QShowEvent *event) override;

private:
    TMyLabel3D *MyLabel3D1;
    TMyLabel3D *MyLabel3D2;
    TMyLabel3D *MyLabel3D3;
    TMyLabel3D *MyLabel3D4;
};
