<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="es_ES" sourcelanguage="pt_BR">
<context>
    <name>TF_Contagem_Balanco_Detalhe</name>
    <message>
        <source>Finalizado</source>
        <translation>Finalizado</translation>
    </message>
    <message>
        <source>Material</source>
        <translation>Material</translation>
    </message>
    <message>
        <source>Nome</source>
        <translation>Nombre</translation>
    </message>
    <message>
        <source>Endereço</source>
        <translation>Ubicación</translation>
    </message>
    <message>
        <source>Estoque</source>
        <translation>Stock</translation>
    </message>
    <message>
        <source>Conferida</source>
        <translation>Contada</translation>
    </message>
    <message>
        <source>Dif.</source>
        <translation>Dif.</translation>
    </message>
    <message>
        <source>Valor Unitário</source>
        <translation>Valor unitario</translation>
    </message>
    <message>
        <source>Valor</source>
        <translation>Valor</translation>
    </message>
    <message>
        <source>Q1</source>
        <translation>C1</translation>
    </message>
    <message>
        <source>Und.</source>
        <translation>Ud.</translation>
    </message>
    <message>
        <source>Q2</source>
        <translation>C2</translation>
    </message>
    <message>
        <source>Q3</source>
        <translation>C3</translation>
    </message>
    <message>
        <source>Detalhes do Balanço de Materiais</source>
        <translation>Detalle del Inventario de Materiales</translation>
    </message>
    <message>
        <source>&amp;Imprime</source>
        <translation>&amp;Imprime</translation>
    </message>
    <message>
        <source>Imprime Documento</source>
        <translation>Imprime el documento</translation>
    </message>
    <message>
        <source>E&amp;xportar</source>
        <translation>E&amp;xportar</translation>
    </message>
    <message>
        <source>Im&amp;portar</source>
        <translation>Im&amp;portar</translation>
    </message>
    <message>
        <source>&amp;CodBar</source>
        <translation>&amp;Cód. Barras</translation>
    </message>
    <message>
        <source>&amp;Finalizar</source>
        <translation>&amp;Finalizar</translation>
    </message>
    <message>
        <source>Finalizar Inventário</source>
        <translation>Finaliza el inventario</translation>
    </message>
    <message>
        <source>Nº Contagem</source>
        <translation>Nº Conteo</translation>
    </message>
    <message>
        <source>Almoxarifado</source>
        <translation>Almacén</translation>
    </message>
    <message>
        <source>Data</source>
        <translation>Fecha</translation>
    </message>
    <message>
        <source>Atualiza Estoque</source>
        <translation>Actualiza stock</translation>
    </message>
    <message>
        <source>Pasta</source>
        <translation>Carpeta</translation>
    </message>
    <message>
        <source>Situação</source>
        <translation>Estado</translation>
    </message>
    <message>
        <source>&amp;Adiciona</source>
        <translation>&amp;Añade</translation>
    </message>
    <message>
        <source>&amp;Modifica</source>
        <translation>&amp;Modifica</translation>
    </message>
    <message>
        <source>&amp;Exclui</source>
        <translation>&amp;Borra</translation>
    </message>
    <message>
        <source>&amp;Desfazer</source>
        <translation>&amp;Deshacer</translation>
    </message>
    <message>
        <source>Desfazer Inventário</source>
        <translation>Deshace el inventario</translation>
    </message>
    <message>
        <source>Iniciado</source>
        <translation>Iniciado</translation>
    </message>
    <message>
        <source>Pendente</source>
        <translation>Pendiente</translation>
    </message>
</context>
<context>
    <name>TF_Contagem_Balanco_Detalhe_Item</name>
    <message>
        <source>Detalhes Item Balanço</source>
        <translation>Detalle del Ítem del Inventario</translation>
    </message>
    <message>
        <source>Material</source>
        <translation>Material</translation>
    </message>
    <message>
        <source>Endereço</source>
        <translation>Ubicación</translation>
    </message>
    <message>
        <source>Estoque</source>
        <translation>Stock</translation>
    </message>
    <message>
        <source>Valor Unitário</source>
        <translation>Valor unitario</translation>
    </message>
    <message>
        <source>Unid.</source>
        <translation>Unid.</translation>
    </message>
    <message>
        <source>Quantidade1</source>
        <translation>Cantidad1</translation>
    </message>
    <message>
        <source>Quantidade2</source>
        <translation>Cantidad2</translation>
    </message>
    <message>
        <source>Quantidade3</source>
        <translation>Cantidad3</translation>
    </message>
</context>
</TS>
