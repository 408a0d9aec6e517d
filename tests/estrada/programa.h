#pragma once
// The real KTRM, copied into a folder of its own (its Host.Ini, KTRM.Ini and
// SQLite file live beside it), started on the road test's display with the
// probe preloaded, and asked what the operator sees.

#include <QJsonObject>
#include <QLocalSocket>
#include <QProcess>
#include <QTemporaryDir>
#include <functional>

namespace ktrm::estrada {

class Programa {
public:
    explicit Programa(const QString &display);
    ~Programa();

    QString pasta() const { return pasta_.path(); }
    bool iniciar();
    bool rodando() const { return processo_.state() == QProcess::Running; }
    // Ends the program (after `ms` for it to close by itself).
    void encerrar(int ms = 5000);
    QString saida();

    // One question to the probe ("estado", "botoes", "campo NOME"); an
    // empty object when the program does not answer.
    QJsonObject perguntar(const QString &pergunta);

    // Asks "estado" until `condicao` holds twice in a row, 100 ms apart, or
    // `ms` pass; returns the last state, and whether it held in `ok`.
    QJsonObject esperar(const std::function<bool(const QJsonObject &)> &condicao, bool &ok, int ms = 20000);

private:
    QTemporaryDir pasta_;
    QProcess processo_;
    QLocalSocket sonda_;
    QString caminhoDaSonda_;
    QString display_;
    QByteArray saida_;
};

}  // namespace ktrm::estrada
