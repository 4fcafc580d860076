#pragma once
// What the benchmarks of the inventory screens share: their own libpq session on a scratch
// database, a few plain statements on it, and the answers to the screens' questions.

#include "ui/dialogs.h"

#include <QString>
#include <libpq-fe.h>

namespace balanco::bench {

// Connects to the database named in BALANCO_BENCH_DB (other settings from libpq's
// environment). The benchmarks write counts of their own, so an unnamed database and the demo
// database are refused. Returns nullptr, with the reason on standard error, on failure.
PGconn* connectScratchDatabase();

// Runs a statement; false, with the server's message on standard error, when it fails.
bool exec(PGconn* on, const char* sql);
// The first value of the first row; empty when there is none or the statement fails.
QString scalar(PGconn* on, const char* sql);

// Screens "shown modally" are shown, painted once and hidden again; messages get OK and
// questions the given answer.
class ShowOnce : public DialogResponder {
public:
    explicit ShowOnce(Dialogs::Answer questions) : m_questions(questions) {}
    Dialogs::Answer message(const DialogRequest& request) override;
    std::optional<QString> text(const DialogRequest&) override { return std::nullopt; }
    int showModal(const DialogRequest& request) override;

private:
    Dialogs::Answer m_questions;
};

} // namespace balanco::bench
