<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en_US" sourcelanguage="pt_BR">
<context>
    <name>TF_Contagem_Balanco_Detalhe</name>
    <message>
        <source>Finalizado</source>
        <translation>Finished</translation>
    </message>
    <message>
        <source>Material</source>
        <translation>Material</translation>
    </message>
    <message>
        <source>Nome</source>
        <translation>Name</translation>
    </message>
    <message>
        <source>Endereço</source>
        <translation>Location</translation>
    </message>
    <message>
        <source>Estoque</source>
        <translation>Stock</translation>
    </message>
    <message>
        <source>Conferida</source>
        <translation>Counted</translation>
    </message>
    <message>
        <source>Dif.</source>
        <translation>Diff.</translation>
    </message>
    <message>
        <source>Valor Unitário</source>
        <translation>Unit Value</translation>
    </message>
    <message>
        <source>Valor</source>
        <translation>Value</translation>
    </message>
    <message>
        <source>Q1</source>
        <translation>Q1</translation>
    </message>
    <message>
        <source>Und.</source>
        <translation>Unit</translation>
    </message>
    <message>
        <source>Q2</source>
        <translation>Q2</translation>
    </message>
    <message>
        <source>Q3</source>
        <translation>Q3</translation>
    </message>
    <message>
        <source>Detalhes do Balanço de Materiais</source>
        <translation>Materials Stocktaking Details</translation>
    </message>
    <message>
        <source>&amp;Imprime</source>
        <translation>&amp;Print</translation>
    </message>
    <message>
        <source>Imprime Documento</source>
        <translation>Prints the document</translation>
    </message>
    <message>
        <source>E&amp;xportar</source>
        <translation>&amp;Export</translation>
    </message>
    <message>
        <source>Im&amp;portar</source>
        <translation>&amp;Import</translation>
    </message>
    <message>
        <source>&amp;CodBar</source>
        <translation>&amp;Barcode</translation>
    </message>
    <message>
        <source>&amp;Finalizar</source>
        <translation>&amp;Finish</translation>
    </message>
    <message>
        <source>Finalizar Inventário</source>
        <translation>Finishes the stocktaking</translation>
    </message>
    <message>
        <source>Nº Contagem</source>
        <translation>Count No.</translation>
    </message>
    <message>
        <source>Almoxarifado</source>
        <translation>Warehouse</translation>
    </message>
    <message>
        <source>Data</source>
        <translation>Date</translation>
    </message>
    <message>
        <source>Atualiza Estoque</source>
        <translation>Update stock</translation>
    </message>
    <message>
        <source>Pasta</source>
        <translation>Folder</translation>
    </message>
    <message>
        <source>Situação</source>
        <translation>Status</translation>
    </message>
    <message>
        <source>&amp;Adiciona</source>
        <translation>&amp;Add</translation>
    </message>
    <message>
        <source>&amp;Modifica</source>
        <translation>&amp;Modify</translation>
    </message>
    <message>
        <source>&amp;Exclui</source>
        <translation>&amp;Delete</translation>
    </message>
    <message>
        <source>&amp;Desfazer</source>
        <translation>&amp;Undo</translation>
    </message>
    <message>
        <source>Desfazer Inventário</source>
        <translation>Undoes the stocktaking</translation>
    </message>
    <message>
        <source>Iniciado</source>
        <translation>Started</translation>
    </message>
    <message>
        <source>Pendente</source>
        <translation>Pending</translation>
    </message>
</context>
<context>
    <name>TF_Contagem_Balanco_Detalhe_Item</name>
    <message>
        <source>Detalhes Item Balanço</source>
        <translation>Stocktaking Item Details</translation>
    </message>
    <message>
        <source>Material</source>
        <translation>Material</translation>
    </message>
    <message>
        <source>Endereço</source>
        <translation>Location</translation>
    </message>
    <message>
        <source>Estoque</source>
        <translation>Stock</translation>
    </message>
    <message>
        <source>Valor Unitário</source>
        <translation>Unit Value</translation>
    </message>
    <message>
        <source>Unid.</source>
        <translation>Unit</translation>
    </message>
    <message>
        <source>Quantidade1</source>
        <translation>Quantity1</translation>
    </message>
    <message>
        <source>Quantidade2</source>
        <translation>Quantity2</translation>
    </message>
    <message>
        <source>Quantidade3</source>
        <translation>Quantity3</translation>
    </message>
</context>
</TS>
