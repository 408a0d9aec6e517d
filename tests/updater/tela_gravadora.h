/*
 * Stands in for the updater's screen by storing texts and transfer results in lists that a test
 * compares afterwards.
 */
#pragma once
// The updater's screen in tests: remembers what it was told.

#include "updater/fluxo_de_atualizacao.h"

#include <QMutex>
#include <QStringList>
#include <functional>

namespace ktrm::teste {

class TelaGravadora final : public atualizador::TelaDoAtualizador {
public:
    QStringList mensagens, estados, linhas;
    QList<bool> fins;
    int andamentos = 0;
    // Optional hooks, run inside the flow's own call, so a test can open a module or cancel in the
    // middle of a transfer.
    std::function<void()> aoIniciar, aoAndar;

    void mensagem(const QString &t) override { QMutexLocker l(&m_); mensagens << t; }
    void status(const QString &t) override { QMutexLocker l(&m_); estados << t; }
    void registro(const QString &t) override { QMutexLocker l(&m_); linhas << t; }
    void aguarde(const QString &) override {}
    void inicioDaTransferencia(qint64) override
    {
        if (aoIniciar)
            aoIniciar();
    }
    void andamento(qint64, qint64, const net::TextosDeProgresso &) override
    {
        ++andamentos;
        if (aoAndar)
            aoAndar();
    }
    void fimDaTransferencia(bool completa) override { fins << completa; }
    void extracao(qint64, qint64) override {}

private:
    // Held while a text is appended to one of the three string lists.
    QMutex m_;
};

}  // namespace ktrm::teste
