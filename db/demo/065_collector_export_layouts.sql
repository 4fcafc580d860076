-- Demo export layout whose records run on in one line: the materials file of a collector
-- that reads records of 39 characters one after another (code, barcode, name), closed by a
-- record of its own and a line break. A material without barcode keeps its record's width.
SET search_path = pg_catalog;

INSERT INTO zelta_ven.layout_exp
       (id_layout_exp, descricao, destino, codigo_empresa, formato, sql, prefixo, extensao, sql_atualizacao) VALUES
  (4, 'CADASTRO DE MATERIAIS - REGISTROS CONTÍNUOS', 'CO', 1, 'TEXTO',
   $sql$SELECT M.CODIGO_MATERIAL, M.CODIGO_BARRAS, M.NOME
  FROM ZELTA_MAT.MATERIAL M
 WHERE M.TIPO_MATERIAL = 'M'
   AND M.ATIVO = 1
 ORDER BY M.CODIGO_MATERIAL$sql$,
   'MATCONT', 'TXT', NULL)
ON CONFLICT (id_layout_exp) DO NOTHING;

INSERT INTO zelta_ven.layout_exp_registro
       (id_layout_exp_registro, id_layout_exp, ordem, nome, registro, quebra_linha) VALUES
  (41, 4, 1, 'MATERIAL', 'S', 0),
  (42, 4, 2, 'FIM',      'N', 1)
ON CONFLICT (id_layout_exp_registro) DO NOTHING;

INSERT INTO zelta_ven.layout_exp_campo
       (id_layout_exp_campo, id_layout_exp_registro, nome, tipo, conteudo, tamanho, formato, ordem) VALUES
  (411, 41, 'CODIGO',    'V', 'CODIGO_MATERIAL',  6, '000000', 1),
  (412, 41, 'CODBARRAS', 'V', 'CODIGO_BARRAS',   13, NULL,     2),
  (413, 41, 'NOME',      'V', 'NOME',            20, NULL,     3),
  (421, 42, 'FIM',       'C', '#FIM',             4, NULL,     1)
ON CONFLICT (id_layout_exp_campo) DO NOTHING;
