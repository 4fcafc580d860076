<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="es_ES" sourcelanguage="pt_BR">
<context>
    <name>TF_DetailGrid2</name>
    <message>
        <location filename="../detail_grid.cpp"/>
        <source>&amp;Adiciona</source>
        <translation>&amp;Añade</translation>
    </message>
    <message>
        <location filename="../detail_grid.cpp"/>
        <source>&amp;Exclui</source>
        <translation>&amp;Borra</translation>
    </message>
    <message>
        <location filename="../detail_grid.cpp"/>
        <source>&amp;Novo</source>
        <translation>&amp;Nuevo</translation>
    </message>
    <message>
        <location filename="../detail_grid.cpp"/>
        <source>&amp;Sair</source>
        <translation>&amp;Salir</translation>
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
        <translation>Graba e inserta un nuevo registro</translation>
    </message>
    <message>
        <location filename="../detail_grid.cpp"/>
        <source>Grava e fecha a tela</source>
        <translation>Graba y cierra la pantalla</translation>
    </message>
    <message>
        <location filename="../detail_grid.cpp"/>
        <source>Fechar a tela</source>
        <translation>Cierra la pantalla</translation>
    </message>
    <message>
        <location filename="../detail_grid.cpp"/>
        <source>&amp;Grava</source>
        <comment>B_Grava</comment>
        <translation>&amp;Graba</translation>
    </message>
</context>
</TS>
