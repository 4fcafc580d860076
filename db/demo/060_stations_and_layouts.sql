-- Demo counting-station parameters and data-collector layouts.
SET search_path = pg_catalog;

-- Workstations: a serial reader (S: the label box is read-only), a keyboard-wedge reader
-- (L: pasting is blocked), an ordinary keyboard, and a terminal without serial port.
INSERT INTO zelta_pcp.parametro_balanca (estacao, codigo_empresa, tipo_leitor, terminal_sem_porta_serial, descricao) VALUES
  ('ESTOQUE01',    1, 'S', 0, 'Balcão do almoxarifado central - leitor serial'),
  ('ESTOQUE02',    1, 'L', 0, 'Almoxarifado central - leitor USB'),
  ('CONFERENCIA',  1, 'T', 0, 'Conferência - digitação pelo teclado'),
  ('BALCAO-OBRAS', 1, 'L', 1, 'Depósito de obras - terminal sem porta serial'),
  ('ESTOQUE01',    2, 'L', 0, 'Almoxarifado Uberlândia - leitor USB')
ON CONFLICT (estacao, codigo_empresa) DO NOTHING;

-- Import layouts. A collector record adds its quantity (in the material's own unit) to the
-- count's typed item of the material, or creates that item.
INSERT INTO zelta_ven.layout_imp (id_layout_imp, descricao, origem, codigo_empresa, formato) VALUES
  (1, 'COLETOR SYMBOL - UM REGISTRO POR LINHA', 'CO', 1, 'TEXTO'),
  (2, 'COLETOR DOLPHIN - REGISTROS CONTÍNUOS', 'CO', 1, 'TEXTO'),
  (3, 'COLETOR BEMATECH - CONVERSOR CONVXPF', 'CO', 1, 'DBASE'),
  (4, 'COLETOR PADRÃO', 'CO', 2, 'TEXTO'),
  (5, 'PEDIDOS DE VENDA DO COLETOR', 'PV', 1, 'TEXTO')
ON CONFLICT (id_layout_imp) DO NOTHING;

WITH atualizacao (material, quantidade, sql) AS (
  VALUES ('CODIGO_MATERIAL', 'QUANTIDADE', $sql$
BEGIN
  UPDATE ZELTA_MAT.ITEM_BALANCO
     SET QUANTIDADE_DIGITADA = QUANTIDADE_DIGITADA + :QUANTIDADE,
         QUANTIDADE = QUANTIDADE + :QUANTIDADE
   WHERE SEQUENCIAL_BALANCO = :SEQUENCIAL_BALANCO
     AND CODIGO_MATERIAL = :CODIGO_MATERIAL
     AND ORIGEM = 'M'
     AND CODIGO_UNIDADE_MEDIDA = (SELECT M.CODIGO_UNIDADE_MEDIDA
                                    FROM ZELTA_MAT.MATERIAL M
                                   WHERE M.CODIGO_MATERIAL = :CODIGO_MATERIAL);
  INSERT INTO ZELTA_MAT.ITEM_BALANCO
         (SEQUENCIAL_ITEM_BALANCO, SEQUENCIAL_BALANCO, CODIGO_MATERIAL,
          QUANTIDADE_DIGITADA, CODIGO_UNIDADE_MEDIDA, QUANTIDADE_DIGITADA2, QUANTIDADE_DIGITADA3,
          QUANTIDADE, QUANTIDADE_ESTOQUE, VALOR_UNITARIO, VALOR, ORIGEM)
  SELECT ZELTA_MAT.SQ_ITEM_BALANCO.NEXTVAL, B.SEQUENCIAL_BALANCO, M.CODIGO_MATERIAL,
         :QUANTIDADE, M.CODIGO_UNIDADE_MEDIDA, 0, 0,
         :QUANTIDADE,
         ZELTA_MAT.ESTOQUE_ATUAL_ALMOXARIFADO(M.CODIGO_MATERIAL, B.CODIGO_ALMOXARIFADO, B.DATA),
         ZELTA_MAT.CUSTO_MEDIO(M.CODIGO_MATERIAL, B.DATA, A.CODIGO_EMPRESA),
         0, 'M'
    FROM ZELTA_MAT.BALANCO B, ZELTA_MAT.ALMOXARIFADO A, ZELTA_MAT.MATERIAL M
   WHERE B.SEQUENCIAL_BALANCO = :SEQUENCIAL_BALANCO
     AND A.CODIGO_ALMOXARIFADO = B.CODIGO_ALMOXARIFADO
     AND M.CODIGO_MATERIAL = :CODIGO_MATERIAL
     AND M.TIPO_MATERIAL = 'M'
     AND NOT EXISTS (SELECT 1
                       FROM ZELTA_MAT.ITEM_BALANCO I
                      WHERE I.SEQUENCIAL_BALANCO = B.SEQUENCIAL_BALANCO
                        AND I.CODIGO_MATERIAL = M.CODIGO_MATERIAL
                        AND I.ORIGEM = 'M'
                        AND I.CODIGO_UNIDADE_MEDIDA = M.CODIGO_UNIDADE_MEDIDA);
END;
$sql$))
INSERT INTO zelta_ven.layout_imp_registro
       (id_layout_imp_registro, id_layout_imp, nome, quebra_linha, criterio_atualizacao, sql_atualizacao)
SELECT r.id, r.layout, r.nome, r.quebra_linha, r.criterio,
       replace(replace(a.sql, ':CODIGO_MATERIAL', ':' || r.material), ':QUANTIDADE', ':' || r.quantidade)
  FROM atualizacao a
 CROSS JOIN (VALUES
        -- one record per line: type (1 header, 2 item), material, quantity with 3 implied decimals
        (11, 1, 'TMP_COLETOR_ITEM', 1, 'TIPO_REGISTRO = ''2''', 'CODIGO_MATERIAL', 'QUANTIDADE'),
        -- records of 13 characters one after another: material, quantity with 2 implied decimals
        (21, 2, 'TMP_DOLPHIN_ITEM', 0, NULL, 'CODIGO_MATERIAL', 'QUANTIDADE'),
        -- converted table (TIPO C5, MATERIAL N5, QUANTIDADE N5, CODBARRAS C14)
        (31, 3, 'ITENS', 1, 'TIPO = ''ITEM''', 'MATERIAL', 'QUANTIDADE'),
        (41, 4, 'TMP_COLETOR_ITEM', 1, 'TIPO_REGISTRO = ''2''', 'CODIGO_MATERIAL', 'QUANTIDADE')
      ) AS r (id, layout, nome, quebra_linha, criterio, material, quantidade)
ON CONFLICT (id_layout_imp_registro) DO NOTHING;

INSERT INTO zelta_ven.layout_imp_registro
       (id_layout_imp_registro, id_layout_imp, nome, quebra_linha, criterio_atualizacao, sql_atualizacao)
VALUES (51, 5, 'TMP_PEDIDO_COLETOR', 1, NULL,
        'UPDATE ZELTA_MAT.BALANCO SET DATA_EXPORTACAO_COLETOR = DATA_EXPORTACAO_COLETOR WHERE SEQUENCIAL_BALANCO = :SEQUENCIAL_BALANCO')
ON CONFLICT (id_layout_imp_registro) DO NOTHING;

INSERT INTO zelta_ven.layout_imp_campo
       (id_layout_imp_campo, id_layout_imp_registro, nome, tipo, tamanho, formato, posicao_inicial) VALUES
  (111, 11, 'TIPO_REGISTRO',   'C', 1, NULL,         1),
  (112, 11, 'CODIGO_MATERIAL', 'N', 6, '999999',     2),
  (113, 11, 'QUANTIDADE',      'N', 9, '999999V999', 8),
  (114, 11, 'DATA_LEITURA',    'D', 8, 'DDMMYYYY',   17),
  (211, 21, 'CODIGO_MATERIAL', 'N', 6, '999999',     1),
  (212, 21, 'QUANTIDADE',      'N', 7, '99999V99',   7),
  (411, 41, 'TIPO_REGISTRO',   'C', 1, NULL,         1),
  (412, 41, 'CODIGO_MATERIAL', 'N', 6, '999999',     2),
  (413, 41, 'QUANTIDADE',      'N', 9, '99999.999',  8),
  (511, 51, 'NUMERO_PEDIDO',   'N', 8, '99999999',   1)
ON CONFLICT (id_layout_imp_campo) DO NOTHING;

-- Export layouts: the materials file loaded into the collector.
INSERT INTO zelta_ven.layout_exp
       (id_layout_exp, descricao, destino, codigo_empresa, formato, sql, prefixo, extensao, sql_atualizacao) VALUES
  (1, 'CADASTRO DE MATERIAIS PARA O COLETOR', 'CO', 1, 'TEXTO',
   $sql$SELECT M.CODIGO_MATERIAL, M.NOME, M.CODIGO_UNIDADE_MEDIDA, SYSDATE DATA_GERACAO
  FROM ZELTA_MAT.MATERIAL M
 WHERE M.TIPO_MATERIAL = 'M'
   AND M.ATIVO = 1
 ORDER BY M.CODIGO_MATERIAL$sql$,
   'MATERIAIS', 'TXT',
   'UPDATE ZELTA_MAT.BALANCO SET DATA_EXPORTACAO_COLETOR = SYSDATE WHERE SEQUENCIAL_BALANCO = :SEQUENCIAL_BALANCO'),
  (2, 'CADASTRO DE MATERIAIS - CONVERSOR CONVFXP', 'CO', 1, 'DBASE',
   $sql$SELECT M.CODIGO_UNIDADE_MEDIDA, M.CODIGO_MATERIAL, 0 QUANTIDADE, SUBSTR(M.NOME, 1, 14) NOME
  FROM ZELTA_MAT.MATERIAL M
 WHERE M.TIPO_MATERIAL = 'M'
   AND M.ATIVO = 1
 ORDER BY M.CODIGO_MATERIAL$sql$,
   'MATCOL', 'DBF', NULL),
  (3, 'CADASTRO DE MATERIAIS PARA O COLETOR', 'CO', 2, 'TEXTO',
   $sql$SELECT M.CODIGO_MATERIAL, M.NOME, M.CODIGO_UNIDADE_MEDIDA
  FROM ZELTA_MAT.MATERIAL M
 WHERE M.TIPO_MATERIAL = 'M'
 ORDER BY M.CODIGO_MATERIAL$sql$,
   'MATERIAIS', 'TXT', NULL)
ON CONFLICT (id_layout_exp) DO NOTHING;

INSERT INTO zelta_ven.layout_exp_registro
       (id_layout_exp_registro, id_layout_exp, ordem, nome, registro, quebra_linha) VALUES
  (11, 1, 1, 'CABECALHO', 'N', 1),
  (12, 1, 2, 'MATERIAL',  'S', 1),
  (13, 1, 3, 'RODAPE',    'N', 1),
  (21, 2, 1, 'MATERIAL',  'S', 1),
  (31, 3, 1, 'MATERIAL',  'S', 1)
ON CONFLICT (id_layout_exp_registro) DO NOTHING;

INSERT INTO zelta_ven.layout_exp_campo
       (id_layout_exp_campo, id_layout_exp_registro, nome, tipo, conteudo, tamanho, formato, ordem) VALUES
  (111, 11, 'TIPO',      'C', 'H',                     1, NULL,       1),
  (112, 11, 'ARQUIVO',   'C', 'MATERIAIS',            10, NULL,       2),
  (113, 11, 'DATA',      'V', 'DATA_GERACAO',          8, 'DDMMYYYY', 3),
  (121, 12, 'TIPO',      'C', 'D',                     1, NULL,       1),
  (122, 12, 'CODIGO',    'V', 'CODIGO_MATERIAL',       6, '000000',   2),
  (123, 12, 'NOME',      'V', 'NOME',                 30, NULL,       3),
  (124, 12, 'UNIDADE',   'V', 'CODIGO_UNIDADE_MEDIDA', 3, NULL,       4),
  (131, 13, 'TIPO',      'C', 'T',                     1, NULL,       1),
  (132, 13, 'FIM',       'C', 'FIM',                   3, NULL,       2),
  (211, 21, 'UNIDADE',   'V', 'CODIGO_UNIDADE_MEDIDA', 5, NULL,       1),
  (212, 21, 'CODIGO',    'V', 'CODIGO_MATERIAL',       5, NULL,       2),
  (213, 21, 'QUANTIDADE','V', 'QUANTIDADE',            5, NULL,       3),
  (214, 21, 'NOME',      'V', 'NOME',                 14, NULL,       4),
  (311, 31, 'CODIGO',    'V', 'CODIGO_MATERIAL',       6, '000000',   1),
  (312, 31, 'NOME',      'V', 'NOME',                 40, NULL,       2),
  (313, 31, 'UNIDADE',   'V', 'CODIGO_UNIDADE_MEDIDA', 3, NULL,       3)
ON CONFLICT (id_layout_exp_campo) DO NOTHING;
