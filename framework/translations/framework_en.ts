<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en_US" sourcelanguage="pt_BR">
<context>
    <name>TF_DetailGrid2</name>
    <message>
        <location filename="../detail_grid.cpp"/>
        <source>&amp;Adiciona</source>
        <translation>&amp;Adds</translation>
    </message>
    <message>
        <location filename="../detail_grid.cpp"/>
        <source>&amp;Exclui</source>
        <translation>&amp;Delete</translation>
    </message>
    <message>
        <location filename="../detail_grid.cpp"/>
        <source>&amp;Novo</source>
        <translation>&amp;New</translation>
    </message>
    <message>
        <location filename="../detail_grid.cpp"/>
        <source>&amp;Sair</source>
        <translation>E&amp;xit</translation>
    </message>
    <message>
        <location filename="../detail_grid.cpp"/>
        <source>&amp;Grava</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../detail_grid.cpp"/>
        <source>&amp;Modifica</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../detail_grid.cpp"/>
        <source>Grava e insere um novo registro</source>
        <translation>Saves and inserts a new record</translation>
    </message>
    <message>
        <location filename="../detail_grid.cpp"/>
        <source>Grava e fecha a tela</source>
        <translation>Saves and closes the screen</translation>
    </message>
    <message>
        <location filename="../detail_grid.cpp"/>
        <source>Fechar a tela</source>
        <translation>Closes the screen</translation>
    </message>
    <message>
        <location filename="../detail_grid.cpp"/>
        <source>&amp;Grava</source>
        <comment>B_Grava</comment>
        <translation>&amp;Save</translation>
    </message>
</context>
</TS>
