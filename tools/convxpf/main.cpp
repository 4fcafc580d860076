// convxpf: turns a collector file into a dBASE table (see tools/collector_file/conversion.h).

#include "tools/collector_file/conversion.h"

int main(int argc, char** argv)
{
    QStringList arguments;
    for (int i = 1; i < argc; ++i)
        arguments.append(QString::fromLocal8Bit(argv[i]));
    return balanco::collector::runConverter(QStringLiteral("convxpf"), arguments,
                                            balanco::collector::Direction::CollectorToTable);
}
