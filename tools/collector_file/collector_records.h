#pragma once
// The collector's own files, as the converters read and write them.
//
// Text file (fields C and N): one record per line, its fields at fixed widths in the
// order of the field list. Lines end in CR LF; a lone LF also ends a line, and a CR just
// before the end of a line is never part of the record. Every Ctrl+Z (byte 26) is removed
// wherever it stands and the file is read to its end. A last line without a line break
// still counts; empty lines, and lines that held nothing but Ctrl+Z, are skipped. A line shorter than the record leaves its missing fields empty;
// characters past the record's width are ignored. Texts: the file's bytes (its ANSI code
// page), trailing blanks dropped. Numbers: an optional sign and digits, blanks or zeros
// before them; an empty field is no number. Written: texts left-aligned and numbers
// right-aligned, both padded with blanks; lines end in CR LF; no Ctrl+Z.
//
// Binary file (fields S and I): records back to back, no separators. S: n bytes, padded
// with blanks (trailing blanks and NULs dropped on reading); I: 32-bit signed integer,
// little-endian. A single Ctrl+Z after the last record is ignored.
//
// Records are numbered from 1: in a text file by their line, in a binary file by position.

#include "data/value.h"
#include "tools/collector_file/field_list.h"

#include <QByteArray>
#include <QVector>

namespace balanco::collector {

// One record: for a text field (C, S) its bytes as a QByteArray, for a number (N, I) a
// qint64, null for an empty number field.
using Record = QVector<Value>;

struct NumberedRecord {
    int number = 0;
    Record values;
};

// Throws Error naming the record that cannot be read.
QVector<NumberedRecord> readRecords(const QByteArray& data, const FieldList& list);

// One record as the file holds it (with its line break in a text file). Throws Error
// naming the record when a number does not fit its field.
QByteArray recordBytes(const Record& record, const FieldList& list, int number);

} // namespace balanco::collector
