#pragma once
// What the review windows opened from the generation window read of it: the
// two dates as its fields show them. The generation window implements it.
#include <QString>

#include <functional>

class TMenuPrinc;

class PeriodoGeracao
{
public:
    virtual ~PeriodoGeracao() = default;
    virtual QString dat1Texto() const = 0;
    virtual QString dat2Texto() const = 0;
};

// Gives the generation window that is open at the time of the call, or
// nothing once it has been closed.
using FontePeriodo = std::function<const PeriodoGeracao *()>;

// The generation window among the main window's children.
FontePeriodo periodoDaGeracao(const TMenuPrinc &menu);
