-- Demo import layouts, as the collector import and the converter convxpf read them.
SET search_path = pg_catalog;

-- The converter layout reads the table that convxpf writes for /FD:C5,N5,N5,C14, whose
-- columns are CAMPO1 (record type), CAMPO2 (material), CAMPO3 (quantity) and CAMPO4
-- (barcode): its item records add to the count as the text layouts' do.
UPDATE zelta_ven.layout_imp_registro r
   SET criterio_atualizacao = 'CAMPO1 = ''ITEM''',
       sql_atualizacao = replace(replace(t.sql_atualizacao, ':CODIGO_MATERIAL', ':CAMPO2'), ':QUANTIDADE', ':CAMPO3')
  FROM zelta_ven.layout_imp_registro t
 WHERE r.id_layout_imp_registro = 31
   AND t.id_layout_imp_registro = 11;
