#pragma once
// Settings of one installation, kept in "KTRM.Ini" beside the program: the
// values that used to be built into the program live here with the same
// defaults, so an installation can change them without a new version.

#include <QSettings>
#include <QString>
#include <memory>

namespace ktrm {

class Configuracao {
public:
    // `pasta`: the folder of the program (tests pass their own).
    explicit Configuracao(const QString &pasta);
    ~Configuracao();

    // An existing KTRM.Ini that cannot be read ends the start-up, naming it.
    void verificar() const;
    // Writes pending changes, readable by the owner only; a failure throws
    // std::runtime_error naming the file.
    void gravar();

    QString pasta() const { return pasta_; }
    QString valor(const QString &chave, const QString &padrao = {}) const;
    void definir(const QString &chave, const QString &valor);
    QSettings &settings() { return *settings_; }

    // Key of the Host.Ini password scrambler: an installation keeps it for as
    // long as its Host.Ini exists.
    QString chaveDoHost() const;

private:
    QString pasta_;
    std::unique_ptr<QSettings> settings_;
};

}  // namespace ktrm
