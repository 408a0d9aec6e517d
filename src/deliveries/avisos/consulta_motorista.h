#pragma once
// "Motorista": the driver picker of the shipped-records analysis, over the
// drivers its search found (one row per vehicle).

#include "deliveries/avisos/fichas_embarcadas.h"
#include "platform/ui/escolha.h"

namespace ktrm {

class TForm_ConsultaMotorista : public ui::Escolha {
    Q_OBJECT

public:
    explicit TForm_ConsultaMotorista(QWidget *parent = nullptr);

    // None found: no choice; one: taken; more: the dialog, Cancel = no choice.
    std::optional<Motorista> escolherMotorista(const QList<Motorista> &motoristas);

private:
    db::ModeloDeLinhas motoristas_;
};

}  // namespace ktrm
